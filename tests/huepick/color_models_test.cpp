/*
 * Checks the picker's colour arithmetic and its 124-byte state record without opening a window.
 * Conversions go through `Converted` and are compared with fixed numbers or with `HexconeRgb`, a
 * separate calculation. The painting tests compare single pixels, where rounding and truncation
 * differ. The state tests build records by hand with `PutWord` or send a changed state through
 * encoding and decoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "huepick/core/color_models.h"
#include "huepick/core/huepick_state.h"

namespace huepick {
namespace {

// Three channels of whichever model is in use; the defaulted comparison lets a test check them in
// one step.
struct Channels {
    int c0, c1, c2;
    bool operator==(const Channels&) const = default;
};

// Sets the channels on a fresh model and converts to another fresh one, so nothing carries over
// between cases.
Channels Converted(int from, Channels in, int to) {
    const auto source = ColorModel::Make(from);
    (*source)[0] = in.c0, (*source)[1] = in.c1, (*source)[2] = in.c2;
    const auto target = ColorModel::Make(to);
    Convert(*source, *target);
    return {(*target)[0], (*target)[1], (*target)[2]};
}

// Red with one step of blue lies at about 359.8 degrees and rounds to hue 360, without wrapping to
// 0, while pure red gives 0. Both hues turn back into red, but 400 lies outside the sectors and is
// expected to give black.
TEST(ColorModels, ConvertWithTheirRoundingAndClamping) {
    const struct {
        int from;
        Channels in;
        int to;
        Channels out;
    } cases[] = {
        {kRgbModel, {0, 0, 255}, kYuvModel, {29, 127, -21}},  // U is 128 before clamping
        {kRgbModel, {255, 255, 255}, kYuvModel, {255, 0, 0}},
        {kYuvModel, {255, 127, 127}, kRgbModel, {255, 121, 255}},
        {kRgbModel, {255, 0, 1}, kHsbModel, {360, 100, 100}},
        {kRgbModel, {255, 0, 0}, kHsbModel, {0, 100, 100}},
        {kRgbModel, {128, 128, 128}, kHsbModel, {0, 0, 50}},
        {kRgbModel, {0, 0, 0}, kHsbModel, {0, 0, 0}},
        {kHsbModel, {360, 100, 100}, kRgbModel, {255, 0, 0}},
        {kHsbModel, {400, 100, 100}, kRgbModel, {0, 0, 0}},
        {kHsbModel, {0, 0, 50}, kYuvModel, {128, 0, 0}},
        {kYuvModel, {128, 0, 0}, kHsbModel, {0, 0, 50}},
        {kHsbModel, {120, 50, 40}, kHsbModel, {120, 50, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Converted(c.from, c.in, c.to), c.out)
            << ColorModel::NameOf(c.from) << " " << c.in.c0 << "," << c.in.c1 << "," << c.in.c2 << " to "
            << ColorModel::NameOf(c.to);
    }
}

// The hexcone construction from chroma, judged apart from the model's own sector table.
Channels HexconeRgb(int hue, int saturation, int brightness) {
    const double value = brightness / 100.0;
    const double chroma = value * saturation / 100.0;
    // Falls and rises across each pair of sectors. For HSB 80,60,80 the value is 0.8, the chroma
    // 0.48 and `low` 0.32; 80 / 60 is 1.33, so `second` is 0.48 x 0.67 = 0.32. Sector 1 then gives
    // 0.64, 0.80, 0.32, or RGB 163,204,82.
    const double second = chroma * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
    const double low = value - chroma;
    double r = 0, g = 0, b = 0;
    switch (hue / 60) {
        case 0: r = chroma, g = second; break;
        case 1: r = second, g = chroma; break;
        case 2: g = chroma, b = second; break;
        case 3: g = second, b = chroma; break;
        case 4: r = second, b = chroma; break;
        // Takes sector 5, and also hue 360, where `second` is 0 and the result is red.
        default: r = chroma, b = second; break;
    }
    auto level = [&](double x) { return static_cast<int>(std::lround((x + low) * 255)); };
    return {level(r), level(g), level(b)};
}

TEST(ColorModels, HsbToRgbInEverySixtyDegreeSector) {
    // Hues at a third and three quarters into each sector; no channel lies near a rounding boundary.
    for (const auto& [saturation, brightness] : {std::pair{100, 100}, std::pair{60, 80}}) {
        // The pair 100,100 has a `low` of 0 and 60,80 one of 0.32, so the second also covers the
        // offset added to the three channels.
        for (int sector = 0; sector < 6; ++sector) {
            for (const int into : {20, 45}) {
                const int hue = 60 * sector + into;
                EXPECT_EQ(Converted(kHsbModel, {hue, saturation, brightness}, kRgbModel),
                          HexconeRgb(hue, saturation, brightness))
                    << "HSB " << hue << "," << saturation << "," << brightness;
            }
        }
    }
}

TEST(ColorModels, MapChannelsToTheUnitRangeAndHolderKeepsItsModel) {
    YuvModel yuv;
    yuv.SetNormalized(1, 0.0);
    EXPECT_EQ(yuv[1], -128);
    yuv.SetNormalized(1, 1.0);
    EXPECT_EQ(yuv[1], 127);
    // White would have set U to 0, so the 127 left from the line before shows that the call was
    // ignored.
    yuv.SetColorRef(0xFFFFFF);
    EXPECT_EQ(yuv[1], 127) << "only an RGB model takes a COLORREF";

    HsbModel red;
    red[0] = 360, red[1] = 100, red[2] = 100;
    // A COLORREF holds red in its lowest byte.
    EXPECT_EQ(red.GetColorRef(), 0x0000FFu);

    ColorHolder holder(kHsbModel);
    // So dark and grey a colour becomes RGB 5,5,5, which has no hue. Had the switch to the same
    // model gone through RGB, the 200 would be lost.
    holder.Model()[0] = 200, holder.Model()[1] = 3, holder.Model()[2] = 2;
    holder.SetModel(kHsbModel);
    EXPECT_EQ(holder.Model()[0], 200) << "switching to the same model touches nothing";
    holder.SetModel(kRgbModel);
    EXPECT_EQ(holder.Type(), kRgbModel);
    EXPECT_EQ(holder.GetColorRef(), 0x050505u);
}

// Pixels are 0xAARRGGBB. The steps divide by the width or height itself, so the last of four
// columns reaches 191 and not 255. The plane truncates its values, whereas the HSB strip rounds
// them.
TEST(ColorModels, PaintPlaneAndStripBottomUpWithFixedOrCurrentChannels) {
    std::vector<uint32_t> pixels(4 * 2);
    RgbModel rgb;
    rgb[0] = 200;
    // Slider on R: green across, blue upward, red fixed at 0 unless the current value is used.
    rgb.FillPlane({pixels, 4, 2}, 0, false);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[3], 0xFF00BF00u);  // trunc(255 / 4 * 3) green
    EXPECT_EQ(pixels[4], 0xFF00007Fu);  // row 1 of 2: blue trunc(127.5)
    // With the current value in use, the red of 200 set above appears as 0xC8.
    rgb.FillPlane({pixels, 4, 2}, 0, true);
    EXPECT_EQ(pixels[0], 0xFFC80000u);

    HsbModel hsb;
    std::vector<uint32_t> strip(1 * 4);
    hsb.FillStrip({strip, 1, 4}, 0, false);  // hue ramp at S 75, B 90
    EXPECT_EQ(strip[0], 0xFFE63939u);        // 0.9f x 255 is 229.5 in single precision
    std::vector<uint32_t> grey(1 * 2);
    hsb.FillStrip({grey, 1, 2}, 2, false);  // brightness ramp at S 0
    EXPECT_EQ(grey[1], 0xFF808080u);        // B 50: half of 255 rounds up
}

void PutWord(StateBytes& bytes, size_t offset, uint32_t value) {
    // Writes the lowest byte first, without the encoder's help, so a wrong byte order there cannot
    // cancel itself out.
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(HuepickState, ReadsAndWritesEachFieldAtItsOffset) {
    StateBytes stored{};
    PutWord(stored, 0, 1);
    PutWord(stored, 4, 17);
    // Each slot gets a different colour, so a slip of one slot shows. The colours start at 8 and
    // the next field at 104, which leaves room for 24 words.
    for (size_t i = 0; i < kSavedColorCount; ++i)
        PutWord(stored, 8 + 4 * i, 0x00100000 + static_cast<uint32_t>(i));
    PutWord(stored, 104, 1);
    PutWord(stored, 108, 0);
    stored[112] = 0;
    stored[113] = 0xAA, stored[114] = 0xBB, stored[115] = 0xCC;  // reserved: not read, written as zero
    PutWord(stored, 116, 2);
    PutWord(stored, 120, 37);

    const HuepickState state = DecodeState(stored);
    EXPECT_EQ(state.version, 1u);
    EXPECT_EQ(state.savedSelection, 17);
    for (size_t i = 0; i < kSavedColorCount; ++i) EXPECT_EQ(state.savedColors[i], 0x00100000 + i) << i;
    EXPECT_EQ(state.pickerModel, 1u);
    EXPECT_EQ(state.pickerAxis, 0u);
    EXPECT_EQ(state.pickerUpdate, 0);
    EXPECT_EQ(state.controlsModel, 2u);
    EXPECT_EQ(state.eyedropSize, 37u);

    StateBytes expected = stored;
    // The reserved bytes are the one difference allowed between the record read and the record
    // written.
    expected[113] = expected[114] = expected[115] = 0;
    EXPECT_EQ(EncodeState(state), expected);
}

TEST(HuepickState, DecodesOutOfRangeFieldsAsDefaults) {
    // One below the range, one just past its end, and one far outside.
    for (const int selection : {-1, kSavedColorCount, 99}) {
        HuepickState bad;
        bad.savedSelection = selection;
        EXPECT_EQ(DecodeState(EncodeState(bad)).savedSelection, 0) << selection;
    }
    HuepickState last;
    // The last valid index has to survive, which guards the upper limit against being one too low.
    last.savedSelection = kSavedColorCount - 1;
    EXPECT_EQ(DecodeState(EncodeState(last)).savedSelection, kSavedColorCount - 1);

    HuepickState bad;
    bad.savedSelection = 99;
    // These fall back field by field to the values a new picker has: 2, 2, 0 and 0. The valid
    // colour in slot 5 is kept, so a bad field does not discard the record.
    bad.pickerModel = 7;
    bad.pickerAxis = 3;
    bad.controlsModel = 0xFFFFFFFF;
    bad.eyedropSize = 500;
    bad.savedColors[5] = 0x123456;
    const HuepickState read = DecodeState(EncodeState(bad));
    EXPECT_EQ(read.savedSelection, 0);
    EXPECT_EQ(read.pickerModel, 2u);
    EXPECT_EQ(read.pickerAxis, 2u);
    EXPECT_EQ(read.controlsModel, 0u);
    EXPECT_EQ(read.eyedropSize, 0u);
    EXPECT_EQ(read.savedColors[5], 0x123456u);
}

}  // namespace
}  // namespace huepick
