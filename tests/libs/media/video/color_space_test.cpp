/*
 * Colour space conversion is checked against ffmpeg, against values worked out by hand and against
 * itself by round trips, and the plugins' pixel depth conversion by tables of small frames. Most
 * tests go through Convert, which works in place in one buffer, so they also cover targets that
 * are longer than their source. RGB rows are stored bottom up and YUV rows top down, which is why
 * some expected pictures are turned over.
 */
#include "callback/include/color_space.h"

#include "libs/media/pixel_depth.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_shape.h"
#include "plugins/common/depth_conversion.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using media::Bytes;
using media::Depth;

// The buffer gets eight bytes a pixel, enough for the widest layout, Rgba64, and is then cut to
// the size that the conversion returns. A refused pair returns 0 and so gives an empty result. The
// two zeros are the source and target pitch and stand for rows without padding.
Bytes Convert(const char* from, const char* to, int width, int height, Bytes pixels, bool stacked = false) {
    pixels.resize(8 * static_cast<size_t>(width) * height);
    pixels.resize(ConvertColorSpace(from, to, width, height, 0, 0, pixels.data(), pixels.data(), stacked));
    return pixels;
}

Bytes FfmpegFrame(const std::string& input, const std::string& options) {
    Ffmpeg(input + " -frames:v 1 -sws_flags neighbor+accurate_rnd+full_chroma_int " + options +
           " -f rawvideo frame.raw");
    return ReadBytes("frame.raw");
}

TEST(ColorSpace, EveryLayoutAgreesWithFfmpegInBothDirections) {
    // Colours change only between blocks of four by two, so no subsampling can blur them.
    Ffmpeg("-f lavfi -i testsrc2=s=22x14,format=rgb24,scale=88:28:flags=neighbor -frames:v 1 blocks.png");
    // The reference is turned over because the RGB layouts begin with the bottom row.
    const Bytes rgba = FfmpegFrame("-i blocks.png", "-vf vflip -pix_fmt bgra");
    const struct {
        const char *guid, *options;
        int tolerance;
    } kCases[] = {
        {FormatId::kRgb24, "-vf vflip -pix_fmt bgr24", 0}, {FormatId::kYuy2, "-pix_fmt yuyv422", 1},
        {FormatId::kUyvy, "-pix_fmt uyvy422", 1},          {FormatId::kPvdStride, "-pix_fmt uyvy422", 1},
        {FormatId::kYv12, "-vf format=yuv420p,swapuv", 1}, {FormatId::kYuv411a, "-pix_fmt yuv411p", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.options);
        const Bytes theirs = FfmpegFrame("-i blocks.png", c.options);
        EXPECT_TRUE(Near(Convert(FormatId::kRgba, c.guid, 88, 28, rgba), theirs, c.tolerance));
        // The way back is allowed twice the error, as one step of U moves blue by about two.
        EXPECT_TRUE(Near(Convert(c.guid, FormatId::kRgba, 88, 28, theirs), rgba, 2 * c.tolerance));
    }
}

TEST(ColorSpace, StoresChannelsInEachLayoutsOrder) {
    // The bytes are blue, green, red and alpha. Red gives Y 81, U 90 and V 240 in video range, and
    // 31 << 10 = 0x7C00 in Rgb16, stored low byte first. Mono8 has the full range, hence its
    // different value.
    const Bytes red = {0, 0, 255, 7};
    for (const auto& [guid, expected] : {std::pair<const char*, Bytes>{FormatId::kYuva, {81, 90, 240, 7}},
                                         {FormatId::kUyva, {90, 81, 240, 7}},
                                         {FormatId::kOtherYuva, {240, 90, 81, 7}},
                                         {FormatId::kYuv444, {81, 90, 240}},
                                         {FormatId::kYuv411b, {81, 240, 90}},
                                         {FormatId::kRgb16, {0x00, 0x7C}},
                                         {FormatId::kRgba64, {0, 0, 0, 0, 255, 255, 7, 7}},
                                         {FormatId::kMono8, {77}}}) {
        EXPECT_EQ(Convert(FormatId::kRgba, guid, 1, 1, red), expected) << guid;
    }
    EXPECT_TRUE(Convert(FormatId::kJfif422, FormatId::kRgba, 1, 1, red).empty());
}

// Greys have neutral chroma throughout, so subsampling loses nothing and every pair of layouts can
// be held to the same picture. The pitch of 299 is odd and three bytes longer than the widest row.
TEST(ColorSpace, GreysSurviveEveryPairOfLayoutsAtAnOddSizeWithPitches) {
    constexpr int kWidth = 37, kHeight = 5, kPitch = 8 * kWidth + 3;
    Bytes grey(kWidth * kHeight);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 7);
    for (const FormatLayout& from : kFormatLayouts) {
        for (const FormatLayout& to : kFormatLayouts) {
            Bytes pixels = Convert(FormatId::kMono8, from.guid, kWidth, kHeight, grey);
            // Only the bytes behind the converted picture get the fill value, so the one just past
            // the returned size shows an overrun.
            pixels.resize(3 * kPitch * kHeight, 0xA5);
            const int size = ConvertColorSpace(from.guid, to.guid, kWidth, kHeight, 0, kPitch, pixels.data(),
                                               pixels.data(), 0);
            EXPECT_EQ(pixels.at(size), 0xA5);
            pixels.resize(ConvertColorSpace(to.guid, FormatId::kMono8, kWidth, kHeight, kPitch, 0,
                                            pixels.data(), pixels.data(), 0));
            // Five bits a channel keep steps of eight, so a grey may be off by that much.
            const bool coarse =
                from.layout == media::PixelLayout::Rgb555 || to.layout == media::PixelLayout::Rgb555;
            EXPECT_TRUE(Near(pixels, grey, coarse ? 8 : 1)) << from.guid << " to " << to.guid;
        }
    }
}

TEST(ColorSpace, MovesTriplesToQuadsAndBackAtEveryRowEnding) {
    // Widths 1 to 21 leave every remainder that steps of 4, 8 or 16 pixels can have. Quads outgrow
    // the triples they are made from in the same buffer, so a wrong order of writing would destroy
    // triples not yet read.
    for (int width = 1; width <= 21; ++width) {
        Bytes triples(3 * width * 2), quads;
        for (size_t i = 0; i < triples.size(); ++i) triples[i] = static_cast<uint8_t>(i * 37 + 1);
        for (size_t i = 0; i < triples.size(); i += 3) {
            quads.insert(quads.end(), {triples[i], triples[i + 1], triples[i + 2], 0xFF});
        }
        EXPECT_EQ(Convert(FormatId::kRgb24, FormatId::kRgba, width, 2, triples), quads) << width;
        EXPECT_EQ(Convert(FormatId::kRgba, FormatId::kRgb24, width, 2, quads), triples) << width;
    }
}

// 4:2:2 rows go to RGB by a way of their own; through full chroma they take the general one. Neither may
// touch the padding after a row.
TEST(ColorSpace, Packed422ReachesRgbAsThroughFullChromaAtEveryRowEnding) {
    constexpr int kRows = 3;
    const auto convert = [](const char* from, const char* to, int width, const Bytes& pixels) {
        const int pitch = 4 * width + 5;
        // Whole targets are compared, padding included, so a padding byte that just one of the two
        // ways wrote makes them differ.
        Bytes target(pitch * kRows, 0xA5);
        EXPECT_GT(ConvertColorSpace(from, to, width, kRows, 0, pitch, pixels.data(), target.data(), 0), 0);
        return target;
    };
    for (const char* from : {FormatId::kYuy2, FormatId::kUyvy}) {
        for (const char* to : {FormatId::kRgb24, FormatId::kRgba}) {
            // The widths are 1 to 40 and then 719, a long odd row.
            for (int width = 1; width <= 720; width += width < 40 ? 1 : 679) {
                Bytes packed(2 * width * kRows);
                for (size_t i = 0; i < packed.size(); ++i)
                    packed[i] = static_cast<uint8_t>(i * 101 + 7 + i / 9);
                const Bytes full = Convert(from, FormatId::kYuv444, width, kRows, packed);
                EXPECT_EQ(convert(from, to, width, packed), convert(FormatId::kYuv444, to, width, full))
                    << from << " to " << to << " at " << width;
            }
        }
    }
}

TEST(ColorSpace, TurnsStackedFieldsOverOneByOneAndWeavesThem) {
    // The first field is rows 0 and 255, the second 255 and 255. Turned over by itself, the first
    // becomes 255, 0, which is Y 235, 16; turning the whole picture over would put the 16 last.
    const Bytes fields = {0, 255, 255, 255};
    EXPECT_EQ(Convert(FormatId::kMono8, FormatId::kYuv444, 1, 4, fields, true),
              (Bytes{235, 128, 128, 16, 128, 128, 235, 128, 128, 235, 128, 128}));
    for (const auto& [swap, woven] :
         {std::pair{0, Bytes{1, 0, 3, 0, 2, 0, 4, 0, 5, 0}}, {1, {3, 0, 1, 0, 4, 0, 2, 0, 5, 0}}}) {
        Bytes lines = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0};
        StackedToInterleaved(lines.data(), 1, 2, 5, swap);
        EXPECT_EQ(lines, woven);
    }
}

TEST(PixelDepth, ConvertsByTheRulesOfEachDepth) {
    // Grey is the rounded mean of the channels: (50 + 100 + 200) / 3 gives 117. Sixteen-bit
    // channels carry the byte in their high half. Yuv422 here has full-range Y and signed chroma
    // without an offset, so white is 255, 0 and the red pair's U of -37 is stored as 219.
    const struct {
        Depth from, to;
        Bytes source, expected;
    } kCases[] = {
        {Depth::Grey, Depth::Rgba32, {9, 200}, {9, 9, 9, 255, 200, 200, 200, 255}},
        {Depth::Grey, Depth::Rgb555, {255, 8}, {0xFF, 0x7F, 0x21, 0x04}},
        {Depth::Grey, Depth::Rgba64, {1, 2}, {0, 1, 0, 1, 0, 1, 0, 255, 0, 2, 0, 2, 0, 2, 0, 255}},
        {Depth::Rgb24, Depth::Grey, {50, 100, 200, 255, 255, 255}, {117, 255}},
        {Depth::Rgba32, Depth::Rgb555, {8, 16, 24, 1, 0, 0, 255, 1}, {0x41, 0x0C, 0x00, 0x7C}},
        {Depth::Rgba64, Depth::Rgb24, {9, 1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8}, {1, 2, 3, 5, 6, 7}},
        {Depth::Rgb24, Depth::Yuv422, {255, 255, 255, 255, 255, 255}, {255, 0, 255, 0}},
        {Depth::Rgb24, Depth::Yuv422, {0, 0, 255, 0, 0, 255}, {76, 256 - 37, 76, 127}},
        {Depth::GreenOnly, Depth::Rgb24, {5, 6}, {0, 5, 0, 0, 6, 0}},
    };
    for (const auto& c : kCases) {
        Bytes frame = c.source;
        // The conversion works in place, so the frame must hold the longer of source and result.
        // One byte less is refused before anything is changed, as the same frame is converted
        // right after.
        frame.resize(std::max(c.source.size(), c.expected.size()));
        EXPECT_FALSE(ConvertDepth(std::span(frame).subspan(1), 2, 1, c.from, c.to)) << "no room";
        ASSERT_TRUE(ConvertDepth(frame, 2, 1, c.from, c.to));
        frame.resize(c.expected.size());
        EXPECT_EQ(frame, c.expected);
    }
    // The frame has room enough, so the refusals come from the pair of depths or, in the last
    // call, from an odd width that cannot be split into pairs.
    Bytes frame(64);
    EXPECT_FALSE(ConvertDepth(frame, 2, 1, Depth::Rgb555, Depth::Rgb24));
    EXPECT_FALSE(ConvertDepth(frame, 2, 1, Depth::Rgb24, Depth::Rgb48));
    EXPECT_FALSE(ConvertDepth(frame, 3, 2, Depth::Rgb24, Depth::Yuv422));
}

TEST(PixelDepth, PluginsTellTheUserOfAnUnsupportedPair) {
    std::string caption;
    // The handler must be set before the conversion, which opens the dialog and waits for its
    // answer.
    WhenDialogOpens([&](const win::Controls& box) {
        caption = win::WindowText(box.Hwnd());
        Press(box, IDOK);
    });
    Bytes frame(6, 1);
    EXPECT_FALSE(
        plugin::ConvertPixelDepth(frame, 2, 1, plugin::DepthCodeFromFormat(FormatId::kRgb16), Depth::Rgb24));
    EXPECT_EQ(caption, "Ondrel Color Convertor");
    EXPECT_EQ(frame, Bytes(6, 1));
}

TEST(PixelDepth, Decodes422AsItWasEncoded) {
    // The pixels of each pair are nearly or wholly alike, so the chroma they share costs little.
    // The frame keeps its 12 bytes while the encoded picture needs eight, which leaves room to
    // decode in place.
    const Bytes picture = {50, 100, 200, 60, 110, 210, 220, 40, 30, 220, 40, 30};
    Bytes frame = picture;
    ASSERT_TRUE(ConvertDepth(frame, 2, 2, Depth::Rgb24, Depth::Yuv422));
    ASSERT_TRUE(ConvertFromYuv422(frame, 2, 2, Depth::Rgb24));
    EXPECT_TRUE(Near(frame, picture, 3));
}

TEST(PixelDepth, OrientsAndSpreadsFrames) {
    using enum media::Orientation;
    // Two rows of two pixels, two bytes each. Mirroring Rgb555 moves whole pixels, while in Yuv422
    // only the Y bytes trade places: 1, 2, 3, 4 becomes 3, 2, 1, 4, as the pair shares its chroma.
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const auto& [orientation, depth, expected] :
         {std::tuple{Keep, Depth::Rgb555, source},
          {Flip, Depth::Rgb555, {5, 6, 7, 8, 1, 2, 3, 4}},
          {Mirror, Depth::Rgb555, {3, 4, 1, 2, 7, 8, 5, 6}},
          {FlipAndMirror, Depth::Rgb555, {7, 8, 5, 6, 3, 4, 1, 2}},
          {Mirror, Depth::Yuv422, {3, 2, 1, 4, 7, 6, 5, 8}}}) {
        Bytes frame = source;
        EXPECT_TRUE(OrientFrame(frame, 2, 2, orientation, depth));
        EXPECT_EQ(frame, expected);
    }
    Bytes frame = {1, 2, 9, 9, 9, 9};
    EXPECT_FALSE(OrientFrame(frame, 1, 1, media::Orientation{1}, Depth::Grey));
    // The two-byte sample moves from the front to red, the last channel, and the other two are
    // zeroed.
    EXPECT_TRUE(SpreadChannel(frame, 1, 1, Depth::RedOnly, 2));
    EXPECT_EQ(frame, (Bytes{0, 0, 0, 0, 1, 2}));
}

}  // namespace
}  // namespace test
