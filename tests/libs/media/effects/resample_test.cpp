/*
 * Checks that Resample gives the same samples whether a sound is converted whole or in blocks, and
 * that pitch, level and timing hold far into a long source. A block is described by its output
 * position: FirstInputFrame says where its input starts and InputFramesNeeded how much to hand
 * over.
 */
#include "libs/media/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace media {
namespace {

constexpr SampleRates kRates[] = {
    {44100, 48000}, {48000, 44100}, {8000, 96000}, {96000, 11025}, {32000, 32000}};

// The spare frames must be enough: a block that ran out would repeat its last frame and differ.
TEST(Resample, BlocksOfAnyLengthJoinIntoTheWhole) {
    constexpr int kFrames = 3000;
    for (const SampleRates rates : kRates) {
        std::vector<int16_t> input(2 * InputFramesNeeded(kFrames + 200, rates) + 8);
        uint32_t seed = 1;
        for (int16_t& sample : input)
            sample = static_cast<int16_t>((seed = seed * 1664525 + 1013904223) >> 16);
        std::vector<int16_t> whole(2 * kFrames);
        Resample(input, whole, 2, rates);

        std::vector<int16_t> joined(whole.size());
        // Lengths run 1, 7, 49, 40, 78 and so on; 101 is prime, so the remainder is never 0 and
        // the loop keeps advancing.
        for (int position = 0, length = 1; position < kFrames;
             position += length, length = length * 7 % 101) {
            const int count = std::min(length, kFrames - position);
            Resample(std::span(input).subspan(2 * FirstInputFrame(position, rates),
                                              2 * InputFramesNeeded(count, rates)),
                     std::span(joined).subspan(2 * position, 2 * count), 2, rates, position);
        }
        EXPECT_TRUE(joined == whole) << rates.input << " to " << rates.output;
    }
}

TEST(Resample, KeepsPitchAndLevelHoursIntoASource) {
    for (const SampleRates rates : kRates) {
        // Five hours in, a position times a rate is far beyond 32 bits, as in 864,000,017 *
        // 44,100.
        const int64_t position = int64_t{rates.output} * 5 * 3600 + 17;
        const auto tone = [](double frame, int rate) {
            return 30000 * std::sin(frame / rate * 200 * 2 * std::numbers::pi);
        };
        std::vector<int16_t> input(InputFramesNeeded(500, rates));
        for (size_t at = 0; at < input.size(); ++at) {
            input[at] = static_cast<int16_t>(tone(FirstInputFrame(position, rates) + 1.0 * at, rates.input));
        }
        std::vector<int16_t> output(500);
        Resample(input, output, 1, rates, position);

        // Lowering the rate averages input frames from the output position onwards, so the result
        // belongs to the middle of that window. From 4 to 1 that is 1.5 input frames in, or 0.5 -
        // 0.5 / 4 = 0.375 output frames.
        const double lead = std::max(0.5 - 0.5 * rates.output / rates.input, 0.0);  // of the averaging window
        for (size_t at = 0; at < output.size(); ++at) {
            ASSERT_NEAR(output[at], tone(position + lead + at, rates.output), 120)
                << rates.input << " at " << at;
        }
    }
}

TEST(Resample, AveragesWhenLoweringAndHoldsTheLastFrame) {
    const std::vector<uint8_t> input = {0, 255, 0, 255, 10, 20, 30, 40};
    std::vector<uint8_t> output(3);
    Resample(input, output, 1, {4, 1});
    // The first four samples average 127.5, rounded up. The third output frame has no input left
    // and repeats the last one, 40. With no input at all, below, the output is 128, silence in
    // unsigned 8-bit sound.
    EXPECT_EQ(output, (std::vector<uint8_t>{128, 25, 40}));
    Resample(std::span<const uint8_t>(), output, 1, {4, 1});
    EXPECT_EQ(output, (std::vector<uint8_t>{128, 128, 128}));
}

}  // namespace
}  // namespace media
