// What is inside the files: ours against other programs', and cases that those do not make.
#include "tests/plugins/sequences/sequence_fixtures.h"

namespace test {
namespace {

using FormatId::kRgb16;

Bytes Join(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Bytes Tail(const std::string& name, size_t from) {
    const Bytes file = ReadBytes(name);
    return {file.begin() + std::min(from, file.size()), file.end()};
}

// The 18-byte header has no identification and no colour map. Width and height fill just the low
// byte of their 16-bit fields, which bounds them at 255.
Bytes Tga(uint8_t type, uint8_t width, uint8_t height, uint8_t bits, uint8_t descriptor, const Bytes& data) {
    return Join({0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, width, 0, height, 0, bits, descriptor}, data);
}

Bytes ReadAs(const Module& module, const Bytes& file, std::string_view guid = kRgb24) {
    WriteBytes("made." + module.extension, file);
    return ReadStill(module, "made." + module.extension, guid);
}

Bytes Greys(const Bytes& levels) {
    Bytes pixels;
    for (const uint8_t level : levels) pixels.insert(pixels.end(), 3, level);
    return pixels;
}

// Another program makes the file, and its pixels as ImageMagick or ffmpeg decodes them are
// compared with what the module reads, with alpha and without. The tolerance of 7 comes from
// five-bit samples: the top level 31 is 248 when shifted and 255 when scaled.
TEST(Formats, FilesOfOtherProgramsReadAsTheyDecodeThem) {
    const std::string magick = "convert opaque.png ", ffmpeg = "ffmpeg -nostdin -v error -y -i opaque.png ";
    const std::string alpha = "ffmpeg -nostdin -v error -y -i source.png ";
    const struct {
        const Module& module;
        std::string maker;
        int tolerance = 0;                   // we cut samples where the judges scale them
        const char* judgeOptions = nullptr;  // for ImageMagick; ffmpeg judges otherwise
    } cases[] = {
        {kBmp, ffmpeg + "-pix_fmt monob "},
        {kBmp, magick + "-colors 16 -compress None BMP3:"},
        {kBmp, magick + "-colors 200 -compress None BMP2:", 0, ""},
        {kBmp, ffmpeg + "-pix_fmt pal8 "},
        {kBmp, ffmpeg + "-pix_fmt rgb555le ", 7},
        {kBmp, ffmpeg + "-pix_fmt rgb565le ", 7},
        {kBmp, ffmpeg + "-pix_fmt bgr24 "},
        {kBmp, alpha + "-pix_fmt bgra "},
        {kBmp, "convert source.png "},
        {kTga, ffmpeg + "-rle 0 -pix_fmt bgr24 "},
        {kTga, ffmpeg + "-pix_fmt bgr24 "},
        {kTga, alpha + "-pix_fmt bgra "},
        {kTga, alpha + "-rle 0 -pix_fmt bgra "},
        {kTga, ffmpeg + "-pix_fmt rgb555le ", 7},
        {kTga, ffmpeg + "-pix_fmt gray "},
        {kTga, magick + "-colors 60 -type Palette "},
        {kTga, magick + "-colors 60 -type Palette -compress RLE "},
        {kSgi, ffmpeg + "-pix_fmt rgb24 "},
        {kSgi, ffmpeg + "-pix_fmt gray "},
        {kSgi, alpha + "-rle 0 -pix_fmt rgba "},
        {kSgi, "convert source.png -compress RLE "},
        {kDpx, ffmpeg + "-pix_fmt gbrp10be ", 1},
        {kDpx, ffmpeg + "-pix_fmt gbrp10le ", 1},
        {kDpx, ffmpeg + "-pix_fmt gray "},
        {kCineon, magick + "-depth 10 ", 1, "-set colorspace sRGB"},
    };
    MakeSource();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.maker + row.module.extension);
        const std::string name = "in." + media::ToLower(row.module.extension);
        Shell(row.maker + name);
        const Bytes expected =
            row.judgeOptions ? Judged(name, row.judgeOptions) : DecodeFrames(name).at(0).pixels;
        EXPECT_TRUE(Near(ReadStill(row.module, name), expected, row.tolerance));

        Bytes colors;
        for (size_t i = 0; i < expected.size(); ++i) {
            // Drops each fourth byte, the alpha, so that one judgement also serves the 24-bit
            // read.
            if (i % 4 != 3) colors.push_back(expected[i]);
        }
        const ReadingFile file(row.module.file, Scratch(name));
        EXPECT_TRUE(Near(file.ReadFrame(0, MakeImageFormat(kRgb24, kWidth, kHeight)), colors, row.tolerance));
    }
}

TEST(Formats, OtherProgramsReadOurs) {
    const struct {
        const Module& module;
        const char* guid;
        const char* expected;
        int tolerance = 0;
    } cases[] = {
        {kBmp, kRgb24, "opaque.png"},
        {kBmp, kRgba, "source.png"},
        {kTga, kRgb24, "opaque.png"},
        {kTga, kRgba, "source.png"},
        {kSgi, kRgb24, "opaque.png"},
        {kSgi, kRgba, "source.png"},
        {kSgi, kMono8, "opaque.png -grayscale Rec709Luma", 2},
        // Neither judge heeds our orientation.
        {kDpx, kRgba, "opaque.png -flip", 1},
        {kCineon, kRgba, "opaque.png -flip", 1},
    };
    MakeSource();
    const Bytes frame = Judged("source.png");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.module.extension + " " + row.guid);
        const std::string name = WriteStill(row.module, FormatFor(row.module, row.guid), kRgba, frame);
        const Bytes seen =
            &row.module == &kCineon ? Judged(name, "-set colorspace sRGB") : DecodeFrames(name).at(0).pixels;
        EXPECT_TRUE(Near(seen, Judged(row.expected), row.tolerance));
    }
}

TEST(Formats, FilmDepthsAreStoredBitForBitAndReadBack) {
    // Blue 0x1234, green 0x89AB, red 0xFEDC.
    const Bytes pixel{0x34, 0x12, 0xAB, 0x89, 0xDC, 0xFE, 0x00, 0x80};
    // The mono level is the Rec. 709 luma: 0.2126 * 254 + 0.7152 * 137 + 0.0722 * 18 = 153. For
    // kRgb16 the top five bits, 31, 17 and 2, stand in front of a spare bit: 11111 10001 00010 0
    // is 0xFC44. For kRgba ten bits of each, red first, and two spare bits make 0xFEE26120. Bits
    // that were cut read back as 0. The alpha of 0x8000 is not kept and reads as 0xFF00.
    const struct {
        const char* guid;
        Bytes stored, read;
    } cases[] = {
        {kMono8, {153}, {0, 153, 0, 153, 0, 153, 0, 0xFF}},
        {kRgb16, {0xFC, 0x44}, {0, 0x10, 0, 0x88, 0, 0xF8, 0, 0xFF}},
        {kRgb24, {0x12, 0x89, 0xFE}, {0, 0x12, 0, 0x89, 0, 0xFE, 0, 0xFF}},
        {kRgba, {0xFE, 0xE2, 0x61, 0x20}, {0, 0x12, 0x80, 0x89, 0xC0, 0xFE, 0, 0xFF}},
        {kRgb48Format, {0x34, 0x12, 0xAB, 0x89, 0xDC, 0xFE}, {0x34, 0x12, 0xAB, 0x89, 0xDC, 0xFE, 0, 0xFF}},
        {kRgba64,
         {0x89, 0x84, 0x8D, 0x00, 0xFE, 0xDC, 0x05, 0x60},
         {0x34, 0x12, 0xAB, 0x89, 0xDC, 0xFE, 0, 0xFF}},
    };
    for (const auto& [module, headerBytes] : {std::pair{kCineon, 2048}, {kDpx, 1708}}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(module.extension + " " + row.guid);
            const std::string name = WriteStill(module, FormatFor(module, row.guid, 1, 1), kRgba64, pixel);
            EXPECT_EQ(Tail(name, headerBytes), row.stored);
            EXPECT_EQ(ReadStill(module, name, kRgba64), row.read);

            const Bytes file = ReadBytes(name);
            // The pair holds a copy of the module, so its address would not match; the header's
            // size tells the two apart.
            const bool cineon = headerBytes == 2048;
            EXPECT_EQ(Find(file, "V4.5"), cineon ? 24u : 8u);
            // The file's length is stored with its high byte first, while WordAt takes the low one
            // first.
            EXPECT_EQ(__builtin_bswap32(WordAt(file, cineon ? 20 : 16)), file.size());
        }
    }
}

TEST(Formats, CineonPackingsPaddingAndOrientations) {
    const Bytes header = [] {
        Bytes file = ReadBytes(WriteStill(kCineon, FormatFor(kCineon, kRgba, 2, 2), kRgb24, Noise(12)));
        file.resize(2048);
        return file;
    }();
    // Blue 0x10, green 0x20, red 0x30 in their top eight bits.
    const std::pair<uint8_t, Bytes> packings[] = {{5, {0x30, 0x08, 0x01, 0x00}},
                                                  {3, {0x01, 0x00, 0x30, 0x08}},
                                                  {6, {0x0C, 0x02, 0x00, 0x40}},
                                                  {4, {0x00, 0x40, 0x0C, 0x02}}};
    // In ten bits the samples are red 0xC0, green 0x80 and blue 0x40. Packing 5 sets them from the
    // top bit down with two spare bits below: 0xC0 << 22 | 0x80 << 12 | 0x40 << 2 is 0x30080100.
    // Packing 6 has the spare bits on top, which gives 0x0C020040. Packings 3 and 4 are the same
    // two words with their 16-bit halves swapped.
    for (const auto& [packing, word] : packings) {
        // The picture's only lit pixel is stored first; three bytes follow the first row.
        Bytes file = Join(Join(header, word), Bytes(4 + 3 + 8));
        // Sets the packing and, in the last byte, a padding of 3 bytes at a row's end. The file
        // has none behind its last row.
        Patch(file, 681, {packing, 0, 0, 0, 0, 0, 3});
        Patch(file, 2048 + 8, {0xFF, 0xFF, 0xFF});
        // For orientations 0 to 3 the first stored pixel is top left, bottom left, top right and
        // bottom right. The result starts with the bottom row, so these are places 2, 0, 3 and 1.
        for (const auto& [orientation, place] : {std::pair{0, 2}, {1, 0}, {2, 3}, {3, 1}}) {
            file[192] = static_cast<uint8_t>(orientation);
            Bytes expected(12);
            Patch(expected, 3 * place, {0x10, 0x20, 0x30});
            EXPECT_EQ(ReadAs(kCineon, file), expected) << int{packing} << " " << orientation;
        }
    }
}

TEST(Formats, LittleEndianCineonIsReadAndChecked) {
    Bytes file = ReadBytes(WriteStill(kCineon, FormatFor(kCineon, kRgba, 1, 1), kRgb24, {1, 2, 3}));
    // Turns big-endian numbers of the header around and, at 2048, the one pixel word too.
    for (const size_t word : {0, 4, 200, 204, 228, 232, 256, 260, 2048}) {
        std::reverse(file.begin() + word, file.begin() + word + 4);
    }
    EXPECT_EQ(ReadAs(kCineon, file), Bytes({1, 2, 3}));
    file[193] = 200;
    const Messages messages;
    EXPECT_TRUE(ReadAs(kCineon, file).empty());
    EXPECT_EQ(messages.Count(Text::CineonUnsupported), 1);
}

TEST(Formats, ASingleDpxComponentGoesToItsChannel) {
    Bytes file = ReadBytes(WriteStill(kDpx, FormatFor(kDpx, kMono8, 1, 1), kMono8, {9}));
    const Bytes expected[] = {{0, 0, 9}, {0, 9, 0}, {9, 0, 0}, {9, 9, 9}, {}};
    // Descriptors 1 to 3 put the value in red, green and blue, which the result holds in reverse
    // order. 4 fills the three alike, and 5 is refused.
    for (uint8_t descriptor = 1; descriptor <= 5; ++descriptor) {
        file[800] = descriptor;
        EXPECT_EQ(ReadAs(kDpx, file), expected[descriptor - 1]);
    }
}

TEST(Formats, TgaRowOrdersPacketsAndMaps) {
    // The top two bits of the descriptor choose the passes: 0x80 stores rows 0, 4, 1, 5, 2, 6, 3,
    // 7, and 0x40 stores rows 0, 2, 4, 1, 3. Bit 0x20 starts from the top row, so the bottom-up
    // result is reversed.
    EXPECT_EQ(ReadAs(kTga, Tga(3, 1, 8, 8, 0x80, {0, 4, 1, 5, 2, 6, 3, 7})), Greys({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ReadAs(kTga, Tga(3, 1, 5, 8, 0x60, {0, 2, 4, 1, 3})), Greys({4, 3, 2, 1, 0}))
        << "two passes over an odd height, from the top";
    // 0x83 repeats 7 four times, 0x03 is followed by four plain levels, and 0xFF asks for 128
    // times 9 where one pixel is left.
    EXPECT_EQ(ReadAs(kTga, Tga(11, 3, 3, 8, 0, {0x83, 7, 0x03, 1, 2, 3, 4, 0xFF, 9})),
              Greys({7, 7, 7, 7, 1, 2, 3, 4, 9}))
        << "packets that cross rows, and one that runs past the picture";

    Bytes mapped = Tga(1, 2, 1, 8, 0, {'i', 'd', 1, 2, 3, 4, 5, 6, 17, 16});
    // Declares two bytes of identification and a map of two 24-bit colours that starts at index
    // 16. So 17 is 4, 5, 6 and 16 is 1, 2, 3.
    Patch(mapped, 0, {2, 1, 1, 16, 0, 2, 0, 24});
    EXPECT_EQ(ReadAs(kTga, mapped), Bytes({4, 5, 6, 1, 2, 3}));
    mapped.back() = 18;
    EXPECT_TRUE(ReadAs(kTga, mapped).empty()) << "an index beyond the map";

    WriteBytes("two.tga", Tga(3, 1, 2, 8, 0, {1, 2}));
    const ReadingFile file(kTga.file, Scratch("two.tga"));
    Bytes pixels(6);
    ReadImageFrameStruct request{
        .Flags = 77, .Buffer = pixels.data(), .BufferSize = 6, .Requested = file.Offered(kRgb24)};
    EXPECT_EQ(CALL_PLUGIN(file.module, AVFILE_ReadImageFrame, file.handle, &request), 1);
    // Flags 77 turns the rows over: the levels are stored as 1, 2 from the bottom.
    EXPECT_EQ(pixels, Greys({2, 1}));
    EXPECT_STREQ(request.Delivered.Description,
                 "24 bit RGB-888 from 24 bit Uncompressed Non Interleaved .TGA");
}

TEST(Formats, ALargerPlainTgaFrameIsReducedToTheFirst) {
    WriteBytes("a1.tga", Tga(2, 2, 1, 24, 0, Greys({0, 0})));
    WriteBytes("a2.tga", Tga(2, 4, 2, 24, 0, Greys({1, 2, 3, 4, 5, 6, 7, 8})));
    const ReadingFile file(kTga.file, Scratch("a1.tga"));
    // Halving takes one pixel in two and one row in two, with no averaging: the row 1, 2, 3, 4
    // gives 1 and 3.
    EXPECT_EQ(file.ReadFrame(1, file.Offered(kRgb24)), Greys({1, 3}));
}

TEST(Formats, OddHabitsOfStoredFilesAreKept) {
    EXPECT_EQ(ReadBytes(WriteStill(kTga, FormatFor(kTga, kMono8, 2, 1), kMono8, {5, 6})),
              Tga(2, 2, 1, 8, 0, {5, 6}));
    EXPECT_EQ(ReadStill(kTga, "out.tga", kRgb24), Greys({5, 6}));

    const Bytes pixel{1, 2, 3, 4, 5, 6, 7, 8};
    for (const Module& module : {kTga, kSgi}) {
        const std::string name = WriteStill(module, FormatFor(module, kRgba64, 1, 1), kRgba64, pixel);
        EXPECT_EQ(ReadStill(module, name, kRgba64), pixel);
        EXPECT_EQ(ReadStill(module, name, kRgba), Bytes({2, 4, 6, 8}));
    }
    // The planes come in the order red, green, blue, alpha, and each sample keeps its low byte
    // first.
    EXPECT_EQ(Tail("out.sgi", 512), Bytes({5, 6, 3, 4, 1, 2, 7, 8}));
    EXPECT_EQ(WordAt(ReadBytes("out.sgi"), 16), 1u) << "a highest value of 0x01000000";
}

TEST(Formats, YuvFramesTakeTwoBytesAPixelAndAnEvenWidth) {
    const Bytes frame{50, 100, 200, 50, 100, 200, 255, 255, 255, 255, 255, 255};
    for (const Module& module : {kTga, kSgi, kDpx}) {
        const std::string name = WriteStill(module, FormatFor(module, kRgb24, 2, 2), kRgb24, frame);
        ImageFormatStruct format = FormatFor(module, kYuv422Format, 2, 2), delivered;
        format.ImageSize = 8;
        const Bytes yuv = ReadingFile(module.file, Scratch(name)).ReadFrame(0, format, &delivered);
        // Two pixels make Y, U, Y, V with signed colour differences. For red 200, green 100 and
        // blue 50, Y is 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124, U is 0.493 * (50 - 124),
        // about -36, and V is 0.877 * (200 - 124), about 66.
        EXPECT_TRUE(Near(yuv, Bytes{124, 256 - 36, 124, 66, 255, 0, 255, 0}, 1));
        EXPECT_EQ(delivered.ImageSize, 8);

        WriteStill(module, FormatFor(module, kRgb24, 2, 2), kYuv422Format, yuv);
        EXPECT_TRUE(Near(ReadStill(module, name, kRgb24), frame, 2));
        // The same 12 bytes make a picture one pixel wide. With no second pixel to share the
        // colour, reading it as YUV is refused.
        WriteStill(module, FormatFor(module, kRgb24, 1, 4), kRgb24, frame);
        EXPECT_TRUE(ReadStill(module, name, kYuv422Format).empty());
    }
}

TEST(Formats, LyingHeadersAreRefused) {
    const Bytes huge{0x7F, 0xFF, 0xFF, 0xF0};
    const auto said = [](TextId text) { return std::string(MyLoadString(text)); };
    const struct {
        const Module& module;
        size_t position;
        Bytes bytes;
        std::string message = "";
    } cases[] = {
        {kBmp, 0, {'X'}, said(Text::NotABmp)},
        {kBmp, 14, {41}, said(Text::BmpVersionUnknown)},
        {kBmp, 18, huge, said(Text::BmpSizeInconsistent)},
        {kBmp, 30, {1}, said(Text::BmpRle8)},
        {kBmp, 30, {2}, said(Text::BmpRle4)},
        {kBmp, 30, {4}, said(Text::BmpCompressionUnknown)},
        {kBmp, 46, {1, 1}, said(Text::BmpReadProblem)},
        {kTga, 1, {1, 10, 0, 0, 0xFF, 0xFF, 32}},
        {kTga, 2, {12}},
        {kTga, 14, {kHeight + 1}},
        {kTga, 16, {40}},
        {kSgi, 3, {2}, said(Text::SgiUnsupported)},
        {kSgi, 6, {0, kWidth - 1}},
        {kSgi, 6, {0, kWidth + 1}},
        {kSgi, 10, {0, 5}},
        {kSgi, 107, {3}, said(Text::SgiUnsupported)},
        {kSgi, 512, huge},
        {kSgi, 512 + 3 * kHeight * 4, huge},
        {kCineon, 4, huge},
        {kCineon, 192, {8}},
        {kCineon, 193, {9}, said(Text::CineonUnsupported)},
        {kCineon, 228, huge, said(Text::CineonUnsupported)},
        {kCineon, 680, {1}},
        {kCineon, 681, {0}, said(Text::CineonUnsupported)},
        {kCineon, 684, huge},
        {kDpx, 0, {'Y'}, "The device cannot identify MAGIC ID of the file"},
        {kDpx, 4, {0xF0, 0xFF, 0xFF, 0xFF}},
        {kDpx, 768, {4}, "The file header is corrupted [Image orientation field]"},
        {kDpx, 770, {0}, "The file header is corrupted [NUMCHANNELS field]"},
        {kDpx, 770, {3}, "This file format is not supported\nby the current version of the Device"},
        {kDpx, 772, huge, "The file header is corrupted [Image resolution field]"},
        {kDpx, 804, {0}, "The file header is corrupted"},
        {kDpx, 812, huge},
    };
    MakeSource();
    // The names must end as the modules' extensions do, since the loop below builds them from
    // these. An ffmpeg option counts for the next output alone, so just the BMP is asked to have a
    // palette.
    Ffmpeg("-i opaque.png -pix_fmt pal8 good.BMP good.tga good.sgi -pix_fmt gbrp10le good.dpx");
    Shell("convert opaque.png -depth 10 good.cin");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.module.extension + " at " + std::to_string(row.position));
        Bytes file = ReadBytes("good." + row.module.extension);
        // The untouched file must read first, or a refusal would prove nothing about the changed
        // bytes.
        ASSERT_FALSE(ReadAs(row.module, file).empty());
        Patch(file, row.position, row.bytes);
        const Messages messages;
        EXPECT_TRUE(ReadAs(row.module, file).empty());
        // This makes one text or none: a row without a message must be refused silently.
        EXPECT_EQ(messages.Texts(), std::vector(!row.message.empty(), row.message));
    }
}

TEST(Formats, TruncatedFilesAreRefused) {
    for (const Module& module : {kBmp, kTga, kSgi, kCineon, kDpx}) {
        const Bytes whole = ReadBytes(WriteStill(module, FormatFor(module, kRgba, 5, 3), kRgba, Noise(60)));
        const Messages messages;
        // 60 bytes are the 5 x 3 pixels at 4 bytes each. The last size lacks a single byte.
        for (const size_t size : {size_t{0}, size_t{10}, whole.size() - 60, whole.size() - 1}) {
            EXPECT_TRUE(ReadAs(module, {whole.begin(), whole.begin() + size}, kRgba).empty())
                << module.extension << " of " << size;
        }
    }
}

TEST(Formats, AnSgiFileWithAnotherMagicNumberIsReadOnlyOnRequest) {
    Bytes file = ReadBytes(WriteStill(kSgi, FormatFor(kSgi, kRgb24, 1, 1), kRgb24, {1, 2, 3}));
    // The magic number 0x01DA becomes 0x01DB. The module then asks, and OK reads the file while
    // Cancel gives no pixels.
    file[1] = 0xDB;
    for (const int answer : {IDOK, IDCANCEL}) {
        const Messages messages(answer);
        EXPECT_EQ(ReadAs(kSgi, file), answer == IDOK ? Bytes({1, 2, 3}) : Bytes());
        EXPECT_EQ(messages.Count(Text::NotAnSgiFile), 1);
    }
}

}  // namespace
}  // namespace test
