/*
 * Sends pictures through the Motion JPEG writer, or has ffmpeg make the file, and checks the AVI
 * files with ffmpeg and with a reader from another plugin. A case builds its source picture,
 * writes a file, then reads it back by frame number, layout and field flags. The files have fixed
 * names and are replaced from case to case, so whatever reads one must run before the next case
 * writes it.
 */
#include "callback/include/ini.h"
#include "tests/plugins/avi/avi_fixtures.h"

namespace test {
namespace {

constexpr char kWriter[] = "motionjpeg.vxf";
constexpr char kReader[] = "rawavi.vxf";

// The values go into the third setting word as numbers, so their order must match the writer's:
// kMjpg is 0, kDmb1 is 2.
enum Code { kMjpg, kMjpa, kDmb1 };

// The four words are the writer's settings in its own order. The rate counts thousands of bytes
// per second: 500 at 25 frames per second leaves 20,000 bytes for a frame.
OwnedImageFormat JpegFormat(int width, int height, int kilobytesPerSecond, int fieldMode, Code code = kMjpg) {
    return WithWords(VideoFormat(FormatId::kJfif422, width, height),
                     {kilobytesPerSecond, fieldMode, code, 0});
}

uint32_t LayoutFor(int height) {
    return height > 300 ? ImageFlag::kInterleaved : ImageFlag::kProgressive;
}

TEST(MotionJpeg, FfmpegPlaysOurFilesAndTheyKeepTheirDataRate) {
    struct Case {
        int width, height, rate, fieldMode;
        Code code;
        RawLayout layout;
    };
    for (const Case& c : {Case{352, 288, 500, 0, kMjpg, kYuy2}, Case{360, 486, 1200, 2, kMjpg, kRgba},
                          Case{360, 486, 600, 2, kMjpa, kUyvy}, Case{171, 304, 400, 0, kDmb1, kRgb24}}) {
        SCOPED_TRACE(media::Format("%d x %d at %d", c.width, c.height, c.rate));
        constexpr int kFrames = 4;
        const Frames frames = Decode(Texture(c.width, c.height, kFrames), c.layout, kFrames);
        ASSERT_TRUE(
            WritingFile(kWriter, "ours", JpegFormat(c.width, c.height, c.rate, c.fieldMode, c.code))
                .WriteAll(VideoFormat(c.layout.guid, c.width, c.height, LayoutFor(c.height)), frames));
        const Bytes bytes = ReadBytes("ours.avi");
        // Counts all bytes from the frame list to the end of the file, index included, for four
        // frames at 25 per second. A rate of 500 should give about 80,000 bytes, with a tenth
        // either way.
        const double kilobytesPerSecond =
            static_cast<double>(bytes.size() - Find(bytes, "movi")) / kFrames * 25 / 1000;
        EXPECT_NEAR(kilobytesPerSecond, c.rate, c.rate * 0.1);

        const Frames played = Decode("-i ours.avi", c.layout, kFrames);
        const ReadingFile file(kReader, "ours.avi");
        ASSERT_EQ(file.info.FrameCount, kFrames);
        for (int i = 0; i < kFrames; ++i) {
            EXPECT_GT(Psnr(played[i], frames[i]), 35);
            EXPECT_GT(Psnr(Read(file, i, c.layout.guid, LayoutFor(c.height)), frames[i]), 35);
        }
    }
}

// The last column of an odd width shares its colour samples with the padding beyond it, which must not
// lend them a colour of its own.
TEST(MotionJpeg, TheLastColumnOfAnOddWidthKeepsItsColour) {
    const std::string source =
        "-f lavfi -i \"color=s=35x16:r=25,format=gbrp,geq=r='if(gte(X,34),250,20)':g=40:"
        "b='if(gte(X,34),20,230)'\" -frames:v 1";
    const Bytes expected = Decode(source, kRgb24, 1)[0];
    for (const RawLayout& layout : {kRgb24, kRgba}) {
        SCOPED_TRACE(layout.guid);
        ASSERT_TRUE(WritingFile(kWriter, "odd", JpegFormat(35, 16, 3000, 0))
                        .WriteAll(VideoFormat(layout.guid, 35, 16), Decode(source, layout, 1)));
        const Bytes played = Decode("-i odd.avi", kRgb24, 1)[0];
        int worst = 0;
        // Leaves out two rows at the top and at the bottom. The index takes rows of 35 x 3 bytes
        // without padding: row 2 has its last pixel at (2 x 35 + 34) x 3 = 312.
        for (int y = 2; y < 14; ++y) {
            for (int channel = 0; channel < 3; ++channel) {
                const size_t at = (static_cast<size_t>(y) * 35 + 34) * 3 + channel;
                worst = std::max(worst, std::abs(played[at] - expected[at]));
            }
        }
        EXPECT_LE(worst, 8);
    }
}

TEST(MotionJpeg, ReadsWhatFfmpegWrites) {
    for (const char* sampling : {"yuvj420p", "yuvj422p", "yuvj444p"}) {
        SCOPED_TRACE(sampling);
        Ffmpeg(Texture(90, 50, 2) + " -c:v mjpeg -q:v 2 -pix_fmt " + sampling + " theirs.avi");
        const ReadingFile file(kReader, "theirs.avi");
        EXPECT_EQ(file.info.Flags, ReadingFlag::kMotionJpeg);
        ASSERT_EQ(file.info.ImageFormatCount, 16);
        for (const RawLayout& layout : {kYuy2, kRgba}) {
            EXPECT_GT(Psnr(Read(file, 1, layout.guid), Decode("-i theirs.avi", layout, 2)[1]), 42);
        }
        ImageFormatStruct padded = file.Offered(FormatId::kYuy2Stride);
        // A row holds 180 bytes, so a pitch of 256 needs 256 x 50 = 12,800 in all. The read must
        // fail until ImageSize says so, since rows that far apart overrun a smaller buffer.
        padded.Pitch = 256;
        EXPECT_TRUE(file.ReadFrame(1, padded).empty());
        padded.ImageSize = 256 * 50;
        EXPECT_TRUE(Near(ByteSpan(file.ReadFrame(1, padded)).subspan(49 * 256, 180),
                         ByteSpan(Read(file, 1, kYuy2.guid)).last(180)));
    }
}

TEST(MotionJpeg, FieldsKeepTheirOrderAndTheirLines) {
    constexpr int kWidth = 16, kHeight = 305;
    Bytes picture(2 * kWidth * kHeight, 128);
    // Even rows get luma 200 and odd rows 40, so one byte tells which field a row came from.
    for (size_t i = 0; i < picture.size(); i += 2) picture[i] = i / (2 * kWidth) % 2 ? 40 : 200;
    for (const int mode : {1, 2}) {
        ASSERT_TRUE(WritingFile(kWriter, "fields", JpegFormat(kWidth, kHeight, 200, mode))
                        .Write(VideoFormat(kYuy2.guid, kWidth, kHeight, ImageFlag::kInterleaved), picture));
        const ReadingFile file(kReader, "fields.avi");
        EXPECT_EQ(file.info.Flags, mode == 2 ? 0x2Cu : 0xCu);
        EXPECT_TRUE(Near(Read(file, 0, kYuy2.guid, ImageFlag::kInterleaved), picture, 1));
        EXPECT_TRUE(Near(Read(ReadingFile("aviio.vxf", "fields.avi"), 0, kYuy2.guid, ImageFlag::kInterleaved),
                         picture, 1))
            << mode;
        EXPECT_NEAR(Read(file, 0, kYuy2.guid, ImageFlag::kSingleField).at(0), mode == 2 ? 200 : 40, 1);
        // Of 305 lines the even field has 153 and the odd one 152, so stacked row 160 lies in the
        // second field in either mode.
        EXPECT_NEAR(Read(file, 0, kYuy2.guid, ImageFlag::kStacked).at(2 * kWidth * 160), mode == 2 ? 40 : 200,
                    1);
    }
}

TEST(MotionJpeg, FindsTheSecondPictureOfFilesThatDoNotPointAtIt) {
    for (const char* shade : {"white", "black"}) {
        Ffmpeg(
            media::Format("-f lavfi -i color=%s:s=32x16 -frames:v 1 -pix_fmt yuvj422p %s.jpg", shade, shade));
    }
    Shell("cat white.jpg black.jpg > both.jpg");
    const ImageFormatStruct format = VideoFormat(FormatId::kJfif422, 32, 32);
    ASSERT_TRUE(WritingFile(kWriter, "plain", JpegFormat(32, 32, 100, 0))
                    .Write(format, ReadBytes("both.jpg"), kWriteUnchanged));
    Bytes bytes = ReadBytes("plain.avi");
    // Renaming the chunk to JUNK hides the video properties without moving a byte, so the offsets
    // in the index stay right.
    SetWord(bytes, Find(bytes, "vprp"), media::FourCc("JUNK"));
    WriteBytes("plain.avi", bytes);

    for (const int mode : {1, 2}) {
        // Set before the file is opened. Mode 2 puts the first picture, white, on row 0; mode 1
        // puts the second one there, so row 0 is black.
        OpenIni()->SetInt("DEFAULT_READ_SETTINGS", "PalFieldDominance", mode);
        const ReadingFile file(kReader, "plain.avi");
        EXPECT_EQ(Read(file, 0, kYuy2.guid, ImageFlag::kInterleaved).at(0), mode == 2 ? 235 : 16);
        EXPECT_EQ(Read(file, 0, FormatId::kJfif422, ImageFlag::kSingleField | ImageFlag::kSecondField),
                  ReadBytes("black.jpg"));
    }
}

TEST(MotionJpeg, PassesJpegFramesOnUnlessTheyAreFarAboveTheRate) {
    const Bytes picture = Decode(Texture(160, 320, 1), kYuy2, 1)[0];
    ASSERT_TRUE(WritingFile(kWriter, "source", JpegFormat(160, 320, 500, 2))
                    .Write(VideoFormat(kYuy2.guid, 160, 320, ImageFlag::kInterleaved), picture));
    Bytes jpeg = Read(ReadingFile(kReader, "source.avi"), 0, FormatId::kJfif422, ImageFlag::kStacked);
    const ImageFormatStruct format = VideoFormat(FormatId::kJfif422, 160, 320, ImageFlag::kStacked);

    // Each call replaces copy.avi. The source frame was made for a rate of 500, about 20,000
    // bytes; rates of 450 and 300 allow 18,000 and 12,000.
    const auto copy = [&](int rate, uint32_t flags) {
        EXPECT_TRUE(
            WritingFile(kWriter, "copy", {.Flags = flags, .ImageFormat = JpegFormat(160, 320, rate, 2)})
                .Write(format, jpeg));
        return Read(ReadingFile(kReader, "copy.avi"), 0, FormatId::kJfif422, ImageFlag::kStacked);
    };
    EXPECT_TRUE(Near(copy(450, 0), jpeg));
    EXPECT_TRUE(Near(copy(300, OpenWriteFlag::kRealTime), jpeg));
    // Without kRealTime the frame is compressed again to fit 12,000 bytes. This must stay the last
    // copy, as the next line decodes the file it leaves.
    EXPECT_NEAR(static_cast<double>(copy(300, 0).size()), 12'000, 1200);
    EXPECT_GT(Psnr(Decode("-i copy.avi", kYuy2, 1)[0], picture), 35);

    // The last four bytes of a stacked frame hold a field's length. A length of 150 does not fit
    // the JPEG data, and the writer must refuse the frame.
    SetWord(jpeg, jpeg.size() - 4, 150);
    EXPECT_FALSE(WritingFile(kWriter, "bad", JpegFormat(160, 320, 500, 2)).Write(format, jpeg));
}

}  // namespace
}  // namespace test
