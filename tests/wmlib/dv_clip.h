// DV clips for the tests.
#pragma once

#include <cstdint>
#include <string>

#include "libs/media/bytes.h"

namespace test {

// The mean of the differences of two runs of bytes.
double MeanDifference(const uint8_t* a, const uint8_t* b, size_t size);

// The luminance of every 8 x 8 block of a movie of 720 x `height` that ffmpeg decodes from `input` (its
// options and name), frame after frame.
media::Bytes BlockMeans(const std::string& input, int height);

// Wraps a raw PAL DV file as a type-1 AVI: one "iavs" stream whose chunks are whole frames.
void WriteType1Avi(const std::string& dvName, const std::string& aviName);

}  // namespace test
