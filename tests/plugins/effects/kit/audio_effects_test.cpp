/*
 * Checks the level, mix and rate effects sample by sample. Each test gives an opened effect its
 * inputs, and a graph buffer as its data where the level needs one, then Rendered runs it and
 * returns the interleaved output. The expected values are worked out by hand and cover limiting,
 * panning, mono and stereo, and inputs that end early.
 */
#include <gtest/gtest.h>

#include "libs/media/graph_buffer.h"
#include "tests/plugins/effects/support/effect_host.h"

namespace test {
namespace {

using Samples = std::vector<int16_t>;

// The pan at which a mono input reaches both sides at full strength. Half of it leaves the left
// side full and halves the right.
constexpr float kCentre = 128 / 255.0f;

// Each end point is given twice, four points in all. With equal values this makes a constant
// graph, as Level uses it.
media::GraphRecord Ramp(float from, float to, int lengthMs = 1000) {
    return {0, {{0, from}, {0, from}, {lengthMs, to}, {lengthMs, to}}};
}

media::GraphRecord Level(float value) {
    return Ramp(value, value);
}

Samples Rendered(const OpenedEffect& effect, std::vector<EffectSound> inputs, int frames, int channels = 2,
                 int position = 0) {
    // Samples are interleaved, so the buffer holds a value per channel for every frame.
    EffectSound output{Samples(frames * channels), channels};
    EXPECT_TRUE(effect.ExecuteAudio(std::move(inputs), output, position));
    return output.samples;
}

TEST(AudioLevel, AppliesVolumeAndPan) {
    // Pans say where each input side goes, 0 for left and 1 for right. With both at 0.5 each
    // output gets half of each side: (1000 + 3000) / 2 = 2000. Into mono, 1000 x 1 and 4000 x 0.5
    // average to 1500. The muted gain would give 32767 x 0.00001585, about 0.52, yet must come out
    // as 0.
    const struct {
        const char* what;
        float leftGain, rightGain, leftPan, rightPan;
        Samples input, expected;  // one frame
    } cases[] = {
        {"unity", 1, 1, 0, 1, {-32768, 32767}, {-32768, 32767}},
        {"each side's gain", 0.5f, 2, 0, 1, {1000, -3000}, {500, -6000}},
        {"limited", 4, 4, 0, 1, {20000, -20000}, {32767, -32768}},
        {"muted", 1.585e-5f, 1, 0, 1, {32767, 5}, {0, 5}},
        {"swapped", 1, 1, 1, 0, {1000, 3000}, {3000, 1000}},
        {"both in the middle", 1, 1, 0.5f, 0.5f, {1000, 3000}, {2000, 2000}},
        {"mono in the middle", 0.5f, 0, kCentre, 0, {1000}, {500, 500}},
        {"mono half left", 1, 0, kCentre / 2, 0, {1000}, {1000, 500}},
        {"mono right", 1, 0, 1, 0, {1000}, {0, 1000}},
        {"into mono", 1, 0.5f, 0, 1, {1000, 4000}, {1500}},
    };
    OpenedEffect level("audiolevel.vxf");
    for (const auto& row : cases) {
        level.data = media::WriteGraphBuffer(
            {0, {Level(row.leftGain), Level(row.rightGain), Level(row.leftPan), Level(row.rightPan)}});
        // A case is one frame, so the number of samples is also the number of channels, for the
        // input here and for the output below.
        const EffectSound input{row.input, static_cast<int>(row.input.size())};
        EXPECT_EQ(Rendered(level, {input}, 1, static_cast<int>(row.expected.size())), row.expected)
            << row.what;
    }
}

TEST(AudioLevel, RampsWithinABlockAndAlikeInAnyBlocks) {
    OpenedEffect level("audiolevel.vxf");
    level.data = media::WriteGraphBuffer({0, {Ramp(0, 1, 100)}});
    const auto block = [&](int position, int frames) {
        return Rendered(level, {{Samples(frames, 24000), 1}}, frames, 1, position);
    };
    const Samples whole = block(0, 6000);
    // The gain climbs from 0 to 1 in 100 ms, which is 4800 frames, so 24000 rises by 5 a frame and
    // then holds.
    for (int at = 0; at < 6000; ++at) ASSERT_NEAR(whole[at], std::min(at * 5, 24000), 1) << at;
    // A block that starts in mid-ramp must equal the same stretch of the whole: the gain depends
    // on the position, not on where the block begins.
    EXPECT_EQ(block(1931, 777), Samples(whole.begin() + 1931, whole.begin() + 1931 + 777));
}

TEST(AudioMix, SaturatesOnlyTheTotalAndSpreadsMono) {
    const OpenedEffect mix("audiomix.vxf");
    const EffectSound loud{{30000, -30000, 30000, 10}};
    // On the second frame the left side is 30000 + 30000 - 30000 = 30000. Limiting after each
    // input would give 32767 - 30000 = 2767 instead.
    EXPECT_EQ(Rendered(mix, {loud, loud, {{1, -30000}, 1}}, 2), (Samples{32767, -32768, 30000, -29980}));
    // The mono input has one frame, so its 7 is added to both sides of the first frame and the
    // second stays as it was.
    EXPECT_EQ(Rendered(mix, {loud, {{7}, 1}}, 2), (Samples{30007, -29993, 30000, 10}))
        << "the last input ends";
}

TEST(AudioRate, FallsSilentWhereTheInputEnds) {
    const OpenedEffect rate("audiorate.vxf");
    // The input runs at half the output's rate, so every second value lies halfway between two
    // samples. The last sample holds for its full two frames, and silence follows.
    EXPECT_EQ(Rendered(rate, {{{0, 100, 200}, 1, 24000}}, 8, 1), (Samples{0, 50, 100, 150, 200, 200, 0, 0}));
}

}  // namespace
}  // namespace test
