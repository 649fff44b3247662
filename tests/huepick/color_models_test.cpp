#include <gtest/gtest.h>

#include "huepick/core/color_models.h"
#include "huepick/core/huepick_state.h"

namespace huepick {
namespace {

struct Channels {
    int c0, c1, c2;
    bool operator==(const Channels&) const = default;
};

Channels Converted(int from, Channels in, int to) {
    const auto source = ColorModel::Make(from);
    (*source)[0] = in.c0, (*source)[1] = in.c1, (*source)[2] = in.c2;
    const auto target = ColorModel::Make(to);
    Convert(*source, *target);
    return {(*target)[0], (*target)[1], (*target)[2]};
}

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

TEST(ColorModels, MapChannelsToTheUnitRangeAndHolderKeepsItsModel) {
    YuvModel yuv;
    yuv.SetNormalized(1, 0.0);
    EXPECT_EQ(yuv[1], -128);
    yuv.SetNormalized(1, 1.0);
    EXPECT_EQ(yuv[1], 127);
    yuv.SetColorRef(0xFFFFFF);
    EXPECT_EQ(yuv[1], 127) << "only an RGB model takes a COLORREF";

    HsbModel red;
    red[0] = 360, red[1] = 100, red[2] = 100;
    EXPECT_EQ(red.GetColorRef(), 0x0000FFu);

    ColorHolder holder(kHsbModel);
    holder.Model()[0] = 200, holder.Model()[1] = 3, holder.Model()[2] = 2;
    holder.SetModel(kHsbModel);
    EXPECT_EQ(holder.Model()[0], 200) << "switching to the same model touches nothing";
    holder.SetModel(kRgbModel);
    EXPECT_EQ(holder.Type(), kRgbModel);
    EXPECT_EQ(holder.GetColorRef(), 0x050505u);
}

TEST(ColorModels, PaintPlaneAndStripBottomUpWithFixedOrCurrentChannels) {
    std::vector<uint32_t> pixels(4 * 2);
    RgbModel rgb;
    rgb[0] = 200;
    // Slider on R: green across, blue upward, red fixed at 0 unless the current value is used.
    rgb.FillPlane({pixels, 4, 2}, 0, false);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[3], 0xFF00BF00u);  // trunc(255 / 4 * 3) green
    EXPECT_EQ(pixels[4], 0xFF00007Fu);  // row 1 of 2: blue trunc(127.5)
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

TEST(HuepickState, DecodesOutOfRangeFieldsAsDefaults) {
    HuepickState bad;
    bad.savedSelection = 99;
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

    HuepickState negative;
    negative.savedSelection = -1;
    EXPECT_EQ(DecodeState(EncodeState(negative)).savedSelection, 0);
}

}  // namespace
}  // namespace huepick
