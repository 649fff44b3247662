/*
 * Times work by its fastest run and prints benchmark results as tab-separated lines.
 */
#include "tests/support/bench.h"

#include <algorithm>
#include <cstdio>

#include "libs/win/sync.h"

namespace test {

double BestMs(const std::function<void()>& work, int runs) {
    int64_t bestUs = INT64_MAX;
    for (int run = 0; run < runs; ++run) {
        const int64_t start = win::NowUs();
        work();
        // The minimum drops runs that other load on the machine slowed down.
        bestUs = std::min(bestUs, win::NowUs() - start);
    }
    // Microseconds to milliseconds: 1500 becomes 1.5.
    return static_cast<double>(bestUs) / 1000;
}

void Report(const std::string& name, double ours, double reference, double target) {
    std::printf("BENCH\t%s\t%.3f\t%.3f\t%.3f\t%g\n", name.c_str(), ours, reference, ours / reference, target);
    std::fflush(stdout);
}

}  // namespace test
