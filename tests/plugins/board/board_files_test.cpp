#include "libs/media/text.h"
#include "tests/plugins/board/board_fixtures.h"

namespace test {
namespace {

Bytes FileRange(const std::string& name, size_t from, size_t count) {
    const Bytes all = ReadBytes(name);
    return from + count <= all.size() ? Bytes(all.begin() + from, all.begin() + from + count) : Bytes{};
}

// The board's pixels carry no alpha.
Bytes WithoutAlpha(Bytes pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return pixels;
}

Bytes Joined(const Frames& frames) {
    Bytes all;
    for (const Bytes& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

TEST(BoardMov, FfmpegFindsTheMovieOverTheFrames) {
    const Frames frames = Decode(Pattern(720, 486, 3), kUyvy, 3);
    const std::string name = WriteBoardClip("x", BoardFormat(FormatId::kUyvy, 720, 486), BoardFormat(FormatId::kUyvy, 720, 486), frames);
    EXPECT_EQ(name, "x.MOV");
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -select_streams v -show_entries "
                                "stream=codec_tag_string,r_frame_rate,nb_frames -of csv=p=0 x.MOV")),
              "zryv,2997/100,3");
    Ffmpeg("-i x.MOV -map 0:v -c copy -f data copied.bin");
    EXPECT_TRUE(Near(ReadBytes("copied.bin"), Joined(frames)));
    // Frames lie in slots of whole sectors from byte 1024.
    EXPECT_TRUE(Near(FileRange(name, 1024 + 2 * 699'904, 699'840), frames[2]));

    const ReadingFile file(kBoard, name);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 3);
    EXPECT_EQ(file.info.Flags, FieldFlag::kFielded | FieldFlag::kEvenFirst);
    for (const int i : {2, 0, 1, 7}) EXPECT_TRUE(Near(Read(file, i, FormatId::kUyvy), frames[std::min(i, 2)]));
}

TEST(BoardMov, ConvertsTheHostsPixelsWithTheBoardsCoefficients) {
    struct Case {
        uint8_t red, green, blue, cb, y, cr;
    };
    constexpr Case kCases[] = {{255, 0, 0, 91, 81, 239}, {255, 255, 255, 128, 233, 128}, {0, 0, 0, 128, 16, 128},
                               {128, 128, 128, 129, 124, 128}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(media::Format("%d %d %d", c.red, c.green, c.blue));
        const std::string name = WriteBoardClip("solid", BoardFormat(FormatId::kUyvy, 720, 486),
                                                BoardFormat(FormatId::kRgba, 720, 486),
                                                {Solid(720, 486, c.red, c.green, c.blue)});
        EXPECT_TRUE(Near(FileRange(name, 1024, 4), Bytes{c.cb, c.y, c.cr, c.y}));
    }
}

TEST(BoardMov, ItsPicturesAgreeWithFfmpegsReadingOfTheFrames) {
    const Frames pictures = Decode(Texture(720, 576, 2), kRgba, 2);
    const std::string name =
        WriteBoardClip("picture", BoardFormat(FormatId::kUyvy, 720, 576), BoardFormat(FormatId::kRgba, 720, 576), pictures);
    const ReadingFile file(kBoard, name);
    ASSERT_TRUE(file);
    for (int i = 0; i < 2; ++i) {
        WriteBytes("stored.uyvy", FileRange(name, 1024 + i * 829'440, 829'440));
        const Bytes expected =
            Decode("-f rawvideo -pix_fmt uyvy422 -s 720x576 -i stored.uyvy", kRgba, 1)[0];
        const Bytes ours = Read(file, i, FormatId::kRgba);
        EXPECT_TRUE(Near(ours, WithoutAlpha(expected), 3));
        EXPECT_GT(Psnr(ours, WithoutAlpha(pictures[i])), 35);
    }
}

}  // namespace
}  // namespace test
