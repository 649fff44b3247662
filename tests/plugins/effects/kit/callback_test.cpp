/*
 * Checks the callback helpers that effects share: parameter blocks, colour conversion, pixel
 * formats and the warp. The parameter tests build a block, read or convert it through the AVEff
 * calls and free it again, as those calls pass raw memory to their caller. The image tests write
 * through myimage and compare the stored words, so that byte order and row order are both pinned
 * down.
 */
#include <gtest/gtest.h>

#include "callback/include/effect_parameters.h"
#include "callback/include/placement.h"
#include "libs/media/bytes.h"

namespace {

using media::ParameterBlock;
using media::ParameterRecord;

// Each parameter is a ramp between two equal values, so it has the same value at every time.
media::Bytes BlockOf(std::initializer_list<float> values) {
    ParameterBlock block;
    for (const float value : values) block.records.push_back(ParameterRecord::Ramp(value, value, 0));
    return media::WriteParameterBlock(block);
}

TEST(EffectParameters, ACustomRecordIsPaddedSoThatLaterParametersAreFound) {
    const float start[] = {0, 20};
    const float end[] = {0, 60};
    // The first parameter is a custom control with a record of its own and the second a plain
    // ramp. The record's first number, 16, equals its size in bytes.
    const uint32_t flags[] = {ParamFlags::kCustomControl, 0};
    const int32_t custom[] = {16, 0, 3, 4};
    InitParamsStruct request{.Count = 2,
                             .StartValues = start,
                             .EndValues = end,
                             .Flags = flags,
                             .CustomRecords = custom,
                             .CustomSize = sizeof custom};
    ASSERT_TRUE(AVEff_InitDefaultParams(&request));
    // The custom record must stand unchanged from byte 8 of the block.
    EXPECT_EQ(std::memcmp(static_cast<char*>(request.Params) + 8, custom, sizeof custom), 0);

    float value = -1;
    // Parameters are numbered from 1, so with two of them both 0 and 3 are out of range.
    for (const int number : {0, 3})
        EXPECT_FALSE(AVEff_GetParamValue(number, 0, request.Params, &value, request.ParamsSize));
    // Claiming 3 bytes fewer cuts into the block's end. The read must be refused by the size
    // given, and a refused read leaves value at -1, as checked next.
    EXPECT_FALSE(AVEff_GetParamValue(2, 0, request.Params, &value, request.ParamsSize - 3));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(AVEff_GetParamValue(2, 0.25f, request.Params, &value, request.ParamsSize));
    // The second parameter runs from 20 to 60, so a quarter of the way it is 20 + 0.25 x 40 = 30.
    EXPECT_EQ(value, 30);
    AVEff_FreeParams(request.Params);
}

TEST(EffectParameters, OlderBlocksAreConvertedAndOthersRefused) {
    const media::Bytes defaults = BlockOf({1, 2});
    // An older block keeps the values it has and takes the missing ones from the defaults: 7 stays
    // and 2 is added. A newer or damaged block is not used at all, and the defaults remain.
    const struct {
        media::Bytes stored;
        BlockVersion version;
        media::Bytes converted;
    } cases[] = {
        {BlockOf({7, 8}), kBlockIsCurrent, BlockOf({7, 8})},
        {BlockOf({7}), kBlockIsOlder, BlockOf({7, 2})},
        {BlockOf({7, 8, 9}), kBlockIsNewer, defaults},
        {{0, 0, 0, 0, 9, 0, 0, 0}, kBlockIsDamaged, defaults},
    };
    for (const auto& [stored, version, converted] : cases) {
        const auto storedSize = static_cast<int>(stored.size());
        auto size = static_cast<int>(defaults.size());
        // On the heap, because the conversion gets the address of the pointer and of the size and
        // may change both. The caller frees whatever fresh points to at the end.
        void* fresh = std::memcpy(std::malloc(size), defaults.data(), size);
        int found = -1;
        EXPECT_EQ(AVEff_CurrentVersionNumber(stored.data(), storedSize, fresh, size, &found),
                  version == kBlockIsCurrent);
        EXPECT_EQ(found, version);
        // The conversion answers 0 when it took over the stored values. In this table those are
        // just the rows whose result differs from the defaults.
        EXPECT_EQ(AVEff_ConvertParamBlock(stored.data(), storedSize, &fresh, &size) == 0,
                  converted != defaults);
        EXPECT_EQ(media::AsText(media::AsBytes(fresh, size)), media::AsText(converted));
        AVEff_FreeParams(fresh);
    }
}

TEST(EffectImages, ColoursBecomeTheStandardColourBars) {
    using Components = std::array<int, 3>;
    // Luma runs from 16 for black to 235 for white, and chroma rests at 128. So white and black
    // differ only in the first number, while blue pushes the second to 240 and red the third.
    const std::pair<Components, Components> bars[] = {
        {{255, 255, 255}, {235, 128, 128}}, {{255, 255, 0}, {210, 16, 146}},  {{0, 255, 255}, {170, 166, 16}},
        {{0, 255, 0}, {145, 54, 34}},       {{255, 0, 255}, {106, 202, 222}}, {{255, 0, 0}, {81, 90, 240}},
        {{0, 0, 255}, {41, 240, 110}},      {{0, 0, 0}, {16, 128, 128}},
    };
    for (const auto& [rgb, yuv] : bars) {
        EXPECT_EQ(colorspace::Of(FormatId::kYuva)->FromRgb(rgb[0], rgb[1], rgb[2]).components, yuv);
    }
}

TEST(EffectImages, RowZeroIsTheBottomWhereverTheFormatStoresIt) {
    // The colour 1, 2, 3 with alpha 4 goes into row 0 of a picture one pixel wide and two high.
    // Kept in the first word, the rows are stored from the bottom; in the second, from the top.
    // The digits show the byte order, and the alpha is the top byte in all four.
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {{FormatId::kRgba, {0x04010203, 0}},
                                                                   {FormatId::kYuva, {0, 0x04030201}},
                                                                   {FormatId::kUyva, {0, 0x04030102}},
                                                                   {FormatId::kOtherYuva, {0, 0x04010203}}};
    for (const auto& [guid, stored] : cases) {
        const myimage picture(1, 2, guid);
        picture.Write(0, 0, {{1, 2, 3}, 4});
        EXPECT_EQ(std::vector(picture.Pixels().begin(), picture.Pixels().end()), stored) << guid;
        EXPECT_EQ(picture.Read(0, 0), (PixelColor{{1, 2, 3}, 4}));
    }
    EXPECT_FALSE(myimage(4, 4, FormatId::kYuy2).Usable());
}

TEST(EffectImages, TheWarpBlendsOnlyAboveDraftQualityAndIgnoresInvalidAlpha) {
    // Two pixels whose alpha bytes are 0. As the flag calls the alpha invalid, they count as
    // opaque, which is why both results below have FF on top. The right pixel has 0xC8 = 200 in
    // its lowest byte.
    uint32_t pixels[] = {0x00000000, 0x000000C8};
    const myimage source(pixels, 2, 1, FormatId::kRgba, ImageFlag::kAlphaInvalid);
    const myimage target(1, 1, FormatId::kRgba);
    // Reads a quarter of a pixel to the right. Draft quality takes the nearest pixel, the left
    // one, and gives 0. Medium quality blends: 0.25 x 200 = 50, which is 0x32.
    const media::InverseMapper nudge([](media::WarpPoint at) { return media::WarpPoint{at.x + 0.25, at.y}; });
    ASSERT_TRUE(do_each_pixel(source, target, media::RowSet::All, nudge, nullptr, kDraftQuality));
    EXPECT_EQ(target.Row(0)[0], 0xFF000000);
    ASSERT_TRUE(do_each_pixel(source, target, media::RowSet::All, nudge, nullptr, kMediumQuality));
    EXPECT_EQ(target.Row(0)[0], 0xFF000032);
}

}  // namespace
