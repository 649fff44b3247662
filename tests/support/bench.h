// Benchmarks are GoogleTest programs that scripts/bench runs. They report; they never fail on a time.
#pragma once

#include <functional>
#include <string>

namespace test {

// The shortest of several runs, in milliseconds.
double BestMs(const std::function<void()>& work, int runs = 5);

// One row of the table. Lower is better: the row holds when ours / reference is at most `target`.
void Report(const std::string& name, double ours, double reference, double target);

}  // namespace test
