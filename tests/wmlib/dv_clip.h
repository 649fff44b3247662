// DV clips for the tests.
#pragma once

#include <string>

namespace test {

// Wraps a raw PAL DV file as a type-1 AVI: one "iavs" stream whose chunks are whole frames.
void WriteType1Avi(const std::string& dvName, const std::string& aviName);

}  // namespace test
