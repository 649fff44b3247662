/*
 * Runs the built-in fade, scale and layer effects on tiny pictures and compares the pixels that
 * come back, mostly exactly worked out by hand. An OpenedEffect carries the parameters, either set
 * one by one or replaced as a block in its data, and an EffectTime says which frame of how many is
 * drawn and how its fields are ordered. With fields, the two rows of a picture belong to different
 * moments, which is why many cases look at rows 0 and 1 separately.
 */
#include <gtest/gtest.h>

#include "callback/include/effect_parameters.h"
#include "libs/media/graph_buffer.h"
#include "pluginhost/include/builtin_effects.h"
#include "tests/plugins/effects/support/effect_host.h"

namespace test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr char kFades[] = "EFFECTS\\fadeblack.vfx";
// The values are the numbers handed to the effect when it is opened, so their order matters; 5,
// one past the last, must be refused.
enum Fade { kFromBlack = 1, kToBlack, kFromWhite, kToWhite };

// The multiplication repeats the level in all three colour bytes. A level above 255 would carry
// into its neighbour and into alpha.
constexpr uint32_t Grey(uint32_t level, uint32_t alpha = 255) {
    return alpha << 24 | level * 0x010101;
}

// The last of 11 frames is number 10, so frame 5 is exactly halfway: from 200 to 19 gives 109,
// from 200 to 255 gives 227. A length of 1 leaves no distance to divide by, and the fade stays at
// its start. With fields, both rows of the first and last frames sit at the ends, and the fields
// between divide the way into fifths. The alpha of 77 must come through untouched.
TEST(Fades, RunFromTheFirstFrameToTheLast) {
    const struct {
        Fade fade;
        EffectTime time;
        int evenRows, oddRows;
    } cases[] = {
        {kToBlack, {0, 11}, 200, 200},
        {kToBlack, {5, 11}, 109, 109},
        {kToBlack, {10, 11}, 19, 19},
        {kToBlack, {0, 1}, 200, 200},
        {kFromBlack, {0, 1}, 19, 19},
        {kFromBlack, {10, 11}, 200, 200},
        {kFromWhite, {0, 11}, 255, 255},
        {kToWhite, {5, 11}, 227, 227},
        {kToBlack, {0, 4, FieldFlag::kMask}, 200, 200},
        {kToBlack, {3, 4, FieldFlag::kMask}, 19, 19},
        {kToBlack, {1, 4, FieldFlag::kMask}, 127, 163},  // 0.4 and 0.2 of the way
        {kToBlack, {1, 4, FieldFlag::kFielded}, 163, 127},
    };
    for (const auto& [fade, time, evenRows, oddRows] : cases) {
        const auto result = OpenedEffect(kFades, fade).Execute({{3, 2, Grey(200, 77)}}, time);
        EXPECT_EQ(result.At(2, 0), Grey(evenRows, 77)) << fade << " at " << time.position;
        EXPECT_EQ(result.At(2, 1), Grey(oddRows, 77)) << fade << " at " << time.position;
    }
}

TEST(Fades, BlackIsZeroWithoutSetupAndWhiteIsNeutralInYuv) {
    OpenedEffect toBlack(kFades, kToBlack);
    // With parameter 0 at 0 the fade ends at level 0 instead of the 19 seen in the table above.
    toBlack.Set(0, 0);
    EXPECT_EQ(toBlack.Execute({{2, 2, Grey(200)}}, {9, 10}).At(0, 0), Grey(0));
    const OpenedEffect toWhite(kFades, kToWhite);
    // White is full luma with both chroma bytes at 128. The lowest byte is Y in this format and U
    // in the next, so 0xFF moves from the first byte to the second.
    EXPECT_EQ(toWhite.Execute({{2, 2, 0xFFF05A51, FormatId::kYuva}}, {9, 10}).At(0, 0), 0xFF8080FF);
    EXPECT_EQ(toWhite.Execute({{2, 2, 0xFFF0515A, FormatId::kUyva}}, {9, 10}).At(0, 0), 0xFF80FF80);
}

TEST(Fades, WithoutAnInputClearTheOutputAndWithoutParametersOpenNoPage) {
    const OpenedEffect toWhite(kFades, kToWhite);
    // The picture is filled beforehand so that a call which merely fails without clearing would be
    // noticed.
    EffectPicture output(3, 3, kUnwritten);
    EXPECT_FALSE(toWhite.ExecuteInto({}, output));
    EXPECT_EQ(output, EffectPicture(3, 3, 0));
    VideoEffectStruct call;
    EXPECT_EQ(FIND_EXPORT(toWhite.Module(), AVFILE_SetupEffectParamsVideo)(toWhite.Handle(), kToWhite, &call),
              1);
    EXPECT_TRUE(toWhite.data.empty());
    EXPECT_THROW(OpenedEffect(kFades, 5), std::runtime_error);
}

std::vector<float> ValuesOf(const std::vector<uint8_t>& block) {
    std::vector<float> values;
    // Parameter numbers start at 1, and the growing vector supplies the next one. The loop ends at
    // the first number the block does not hold. Reading at 0.5 gives the middle of a ramp.
    for (float value; AVEff_GetParamValue(static_cast<int>(values.size()) + 1, 0.5f, block.data(), &value,
                                          static_cast<int>(block.size()));) {
        values.push_back(value);
    }
    return values;
}

TEST(Scale, OpensWithDefaultsUnderWhateverWasStored) {
    using Values = std::vector<float>;
    const auto opened = [](uint32_t fieldFlags, std::vector<uint8_t> stored) {
        return ValuesOf(OpenedEffect("scale.vxf", 0, fieldFlags, std::move(stored)).data);
    };
    // The ramp from -10 to 30 reads 10 at its middle. The empty second record and the records that
    // are absent fall back to defaults, and a block cut to 20 bytes falls back entirely. Value 4
    // defaults to 1 for a fielded project and to 0 otherwise.
    const auto older = media::WriteParameterBlock(
        {.records = {
             media::ParameterRecord::Ramp(-10, 30, 0), {}, media::ParameterRecord::Ramp(37.5f, 37.5f, 0)}});
    EXPECT_EQ(opened(FieldFlag::kFielded, {}), (Values{0, 0, 100, 100, 1, 0, 0, 100, 100}));
    EXPECT_EQ(opened(0, older), (Values{10, 0, 37.5f, 100, 0, 0, 0, 100, 100}));
    EXPECT_EQ(opened(0, {older.begin(), older.begin() + 20}), (Values{0, 0, 100, 100, 0, 0, 0, 100, 100}));
}

TEST(Scale, DefaultsCopyExactly) {
    const OpenedEffect scale("EFFECTS\\scale.vfx");
    for (const char* guid : {FormatId::kRgba, FormatId::kYuva}) {
        for (const EffectTime time :
             {EffectTime{}, EffectTime{.quality = 0}, EffectTime{3, 10, FieldFlag::kMask}}) {
            auto input = EffectPicture::Noise(37, 23, 1, guid);
            EffectPicture output(37, 23, kUnwritten, guid, ImageFlag::kInterleaved);
            input.format.Flags = time.fieldFlags ? ImageFlag::kInterleaved : 0;
            ASSERT_TRUE(scale.ExecuteInto({&input, 1}, output, time));
            // The expectation is generated afresh from the same seed, so an effect that altered
            // its input could not hide it.
            EXPECT_EQ(output, EffectPicture::Noise(37, 23, 1, guid));
        }
    }
}

TEST(Scale, ASmallerClipAtItsOwnSizeIsCopiedExactly) {
    OpenedEffect scale("scale.vxf");
    // The percentages are not round numbers, yet they must land on 352 x 240 again, or the clip
    // would be resampled. Centred, it starts at (720 - 352) / 2 = 184 and (576 - 240) / 2 = 168.
    scale.Set(kScaleResultWidth, 352.0f / 720 * 100);
    scale.Set(kScaleResultHeight, 240.0f / 576 * 100);
    auto input = EffectPicture::Noise(352, 240, 1);
    EffectPicture output(720, 576, kUnwritten);
    ASSERT_TRUE(scale.ExecuteInto({&input, 1}, output));
    EffectPicture expected(720, 576, 0);
    for (int y = 0; y < 240; ++y)
        std::copy_n(input.Image().Row(y).begin(), 352, &expected.Image().Row(y + 168)[184]);
    EXPECT_EQ(output, expected);
}

TEST(Scale, PositionsCountUpwardInEveryFormatAndAtEveryQuality) {
    OpenedEffect scale("scale.vxf");
    // Values 0 to 3 place the result and 5 to 8 the source. Row 1 is the upper one, so its right
    // pixel is the source quarter at +25, +25, and it must arrive at the left of the same row. Its
    // zero alpha becomes 0xFF because the input declares alpha invalid.
    const float topRightIntoTopLeft[] = {-25, 25, 50, 50, 0, 25, 25, 50, 50};
    for (size_t at = 0; at < kScaleParameterCount; ++at) scale.Set(at, topRightIntoTopLeft[at]);
    for (const auto& [guid, blank] :
         {std::pair(FormatId::kRgba, 0u), std::pair(FormatId::kYuva, 0x00808010u)}) {
        for (const int quality : {0, kBestQuality}) {
            EffectPicture input(2, 2, 0x00111111, guid, ImageFlag::kAlphaInvalid);
            input.Image().Row(1)[1] = 0x00445566;
            EffectPicture expected(2, 2, blank, guid);
            expected.Image().Row(1)[0] = 0xFF445566;
            EXPECT_EQ(scale.Execute({input}, {.quality = quality}), expected) << guid << " at " << quality;
        }
    }
}

TEST(Scale, EachFieldIsPlacedAtItsOwnTime) {
    OpenedEffect scale("scale.vxf");
    scale.SetRamp(kScaleResultX, 0, 100);
    const auto leftEdges = [&](EffectTime time) {
        const auto result = scale.Execute({{100, 2, kRed}}, time);
        const auto blanks = [&](int y) {
            return static_cast<int>(
                std::count(&result.Pixels()[100 * y], &result.Pixels()[100 * y + 99], 0u));
        };
        // Row 1 comes first in the pair.
        return std::pair(blanks(1), blanks(0));
    };
    // Frame 3 of 10 puts the ramp at 30, and the later field, half a frame on, at 35; the two
    // field flags swap which row is later. At quality 0 both rows share one moment, and a length
    // of 0 must not be divided by.
    EXPECT_EQ(leftEdges({3, 10}), std::pair(30, 30));
    EXPECT_EQ(leftEdges({3, 10, FieldFlag::kMask}), std::pair(30, 35));
    EXPECT_EQ(leftEdges({3, 10, FieldFlag::kFielded}), std::pair(35, 30));
    EXPECT_EQ(leftEdges({3, 10, FieldFlag::kFielded, 0}), std::pair(35, 35));
    EXPECT_EQ(leftEdges({3, 0, FieldFlag::kFielded}), std::pair(0, 0));
}

std::vector<uint8_t> VideoGraphs(float firstOpacity, float opacityAtOneSecond, float keptWidth = 100,
                                 float keptHeight = 100, uint32_t flags = 0) {
    // The points lie at 0 and 1000 ms. The three graphs are read by position, as opacity, kept
    // width and kept height, so their order is fixed.
    const auto ramp = [](float from, float to) {
        return media::GraphRecord{0, {{0, from}, {0, from}, {1000, to}, {1000, to}}};
    };
    return media::WriteGraphBuffer(
        {flags,
         {ramp(firstOpacity, opacityAtOneSecond), ramp(keptWidth, keptWidth), ramp(keptHeight, keptHeight)}});
}

TEST(Layers, OpacityFollowsTheGraphAndBlendsOverWhatIsBeneath) {
    OpenedEffect attributes("videoattributes.vxf");
    const OpenedEffect overlay("videooverlay.vxf");
    const auto blueOverRed = [&](EffectTime time) {
        // The blue has zero alpha but is flagged as invalid, so it counts as opaque and its
        // visibility comes from the graph alone.
        const EffectPicture blue(5, 2, kBlue & ~media::kAlphaMask, FormatId::kRgba, ImageFlag::kAlphaInvalid);
        return overlay.Execute({{5, 2, kRed}, attributes.Execute({blue}, time)});
    };
    attributes.data = VideoGraphs(128 / 255.0f, 128 / 255.0f);
    EXPECT_EQ(blueOverRed({}), EffectPicture(5, 2, 0xFF7F0080));
    attributes.data = VideoGraphs(0, 1);
    EXPECT_EQ(blueOverRed({0, 100}), EffectPicture(5, 2, kRed));
    // The graph runs in real time, not over the clip: frame 5 at 25 frames a second is 0.2 s, so
    // blue is 51 and red 204. For the later field, 5.5 / 25 = 0.22 gives 56, or 0x38.
    EXPECT_EQ(blueOverRed({5, 100}), EffectPicture(5, 2, 0xFFCC0033));
    EXPECT_EQ(blueOverRed({25, 100}), EffectPicture(5, 2, kBlue));
    EXPECT_EQ(blueOverRed({5, 100, FieldFlag::kMask}).At(0, 0), 0xFFC70038);
}

TEST(Layers, AnInvertedMaskIsStillCropped) {
    OpenedEffect attributes("videoattributes.vxf");
    attributes.data = VideoGraphs(1, 1, 60, 50, media::kGraphsInverted);
    // Keeping 60 by 50 percent of 10 x 4 leaves columns 2 to 7 and rows 1 and 2. There alpha 55
    // turns into 200; outside it must be 0, so cropping has to come after the inversion.
    const auto result = attributes.Execute({{10, 4, Grey(9, 55)}});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(result.At(x, y), x >= 2 && x < 8 && y >= 1 && y < 3 ? Grey(9, 200) : 0)
                << x << ", " << y;
        }
    }
}

TEST(Layers, StackInOrderAndHonourInvalidAlpha) {
    const OpenedEffect overlay("videooverlay.vxf");
    const EffectPicture clear(6, 2, Grey(50, 0));
    const EffectPicture halfWhite(6, 2, Grey(255, 128));
    const EffectPicture solidBlack(3, 1, Grey(0, 0), FormatId::kRgba, ImageFlag::kAlphaInvalid);
    // Two half layers give 128 + 128 x 127 / 255, about 192, while the colour stays 255 because it
    // is not multiplied by alpha. The grey 50 of the clear layers must not leak in.
    EXPECT_EQ(overlay.Execute({clear, halfWhite, clear, halfWhite}), EffectPicture(6, 2, Grey(255, 192)));
    // The 3 x 1 black is stretched over the whole picture and, its alpha being invalid, hides
    // everything beneath it.
    EXPECT_EQ(overlay.Execute({halfWhite, solidBlack, halfWhite}), EffectPicture(6, 2, Grey(128)));

    std::vector inputs = {clear, halfWhite};
    EffectPicture opaque(6, 2, kUnwritten, FormatId::kRgba, ImageFlag::kAlphaInvalid);
    ASSERT_TRUE(overlay.ExecuteInto(inputs, opaque));
    // An output without valid alpha takes the lowest layer as solid: 50 x 127 / 255 + 128 is about
    // 153.
    EXPECT_EQ(opaque, EffectPicture(6, 2, Grey(153)));
}

}  // namespace
}  // namespace test
