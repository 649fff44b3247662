/*
 * Checks BMP decoding against another decoder on files made by ImageMagick, then on tiny files put
 * together by FileOf. Fields describes a valid one-pixel file, so each case names just what
 * differs from it. Decoded pixels are four bytes, blue, green, red and alpha, with the bottom row
 * first.
 */
#include "libs/media/bmp.h"

#include <gtest/gtest.h>

#include <climits>

#include "libs/media/bytes.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace media {
namespace {

// One pixel of 24 bits unless a field says otherwise.
struct Fields {
    int width = 1;
    int height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t colorCount = 0;
    uint32_t pixelOffset = 54;
    Bytes data = {1, 2, 3, 0};
};

// The file header of 14 bytes and the info header of 40 end at 54, the default pixelOffset. A
// colour table, where there is one, is the start of data.
Bytes FileOf(const Fields& fields) {
    ByteWriter out;
    out.Write(AsBytes("BM"));
    out.Zeros(8);
    out.U32(fields.pixelOffset);
    out.U32(40);
    out.I32(fields.width);
    out.I32(fields.height);
    out.U16(1);
    out.U16(fields.bitCount);
    out.U32(fields.compression);
    out.U32(fields.imageSize);
    out.Zeros(8);
    out.U32(fields.colorCount);
    out.Zeros(4);
    out.Write(fields.data);
    return out.Take();
}

TEST(Bmp, DecodesWhatOtherProgramsWrite) {
    const std::pair<const char*, int> variants[] = {
        {"-monochrome BMP3:", 1},
        {"-colors 16 -compress none BMP3:", 4},
        {"-colors 200 -compress none BMP3:", 8},
        {"-colors 200 BMP2:", 8},
        {"-define bmp:subtype=RGB565 BMP:", 16},
        {"-type truecolor BMP3:", 24},
        {"-alpha set -channel A -evaluate set 40% BMP:", 32},
    };
    for (const auto& [options, bitCount] : variants) {
        SCOPED_TRACE(options);
        test::Shell(std::string("convert -seed 1 -size 37x27 plasma: -depth 8 ") + options + "picture.bmp");
        const auto picture = DecodeBmp(test::ReadBytes("picture.bmp"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->header.bitCount, bitCount);

        const Bytes expected = test::DecodeFrames("picture.bmp").at(0).pixels;
        ASSERT_EQ(picture->pixels.size(), expected.size());
        // Channels of five bits leave the low three bits of each byte up to the decoder, so those
        // are not compared.
        const int ignoredBits = bitCount == 16 ? 3 : 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(picture->pixels[i] >> ignoredBits, expected[i] >> ignoredBits) << i;
        }
    }
}

TEST(Bmp, ReadsTinyAndOddFiles) {
    // A negative height stores the top row first, so that row comes out last; the six bytes hold
    // two rows of three without padding to four. In the last case the colour table is 1 2 3 0 and
    // the row is 0 200 0 0: index 200 is past the single colour and gives opaque black.
    const std::pair<Fields, Bytes> cases[] = {
        {{}, {1, 2, 3, 255}},
        {{.imageSize = UINT_MAX, .pixelOffset = 0}, {1, 2, 3, 255}},
        {{.pixelOffset = 56, .data = {9, 9, 1, 2, 3, 0}}, {1, 2, 3, 255}},
        {{.height = -2, .data = {1, 2, 3, 4, 5, 6}}, {4, 5, 6, 255, 1, 2, 3, 255}},
        {{.width = 2, .bitCount = 8, .colorCount = 1, .data = {1, 2, 3, 0, 0, 200, 0, 0}},
         {1, 2, 3, 255, 0, 0, 0, 255}},
    };
    for (const auto& [fields, pixels] : cases)
        EXPECT_EQ(DecodeBmp(FileOf(fields)).value_or(BmpPicture()).pixels, pixels);
}

TEST(Bmp, RefusesHeadersThatTheBytesDoNotBearOut) {
    // Without a colorCount, 8 bits imply 256 colours of four bytes, more than data holds. RLE8 is
    // reported ahead of that same shortage. INT_MIN has no positive counterpart in an int.
    const std::pair<Fields, BmpError> cases[] = {
        {{.height = 2, .imageSize = 4}, BmpError::BadSize},
        {{.width = INT_MAX, .height = INT_MAX}, BmpError::BadSize},
        {{.width = -1}, BmpError::BadSize},
        {{.height = INT_MIN}, BmpError::BadSize},
        {{.bitCount = 8, .colorCount = 100'000}, BmpError::BadHeader},
        {{.bitCount = 8}, BmpError::BadHeader},
        {{.bitCount = 8, .compression = 1}, BmpError::Rle8},
        {{.bitCount = 7}, BmpError::Unsupported},
    };
    BmpHeader header;
    for (const auto& [fields, error] : cases) EXPECT_EQ(ParseBmpHeader(FileOf(fields), header), error);
}

}  // namespace
}  // namespace media
