// Comparing pictures and sound with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "libs/media/bytes.h"

namespace test {

// Equal in length, and no value further from its counterpart than `tolerance`.
testing::AssertionResult Near(media::ByteSpan actual, media::ByteSpan expected, int tolerance = 0);
testing::AssertionResult Near(std::span<const int16_t> actual, std::span<const int16_t> expected,
                              int tolerance = 0);

// Peak signal-to-noise ratio in decibels: infinite for equal bytes, 0 for different lengths.
double Psnr(media::ByteSpan actual, media::ByteSpan expected);

// The amplitude, 1 being full scale, of one frequency in the first channel of interleaved sound.
double ToneLevel(std::span<const int16_t> samples, int channels, int sampleRate, double frequency);

}  // namespace test
