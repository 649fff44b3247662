// The board's colour conversion and MOV reading against ffmpeg on one thread, in milliseconds a frame.
#include <gtest/gtest.h>

#include "libs/media/board_color.h"
#include "libs/media/text.h"
#include "pluginhost/include/formats.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"

namespace test {
namespace {

using media::Bytes;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 8;
constexpr int kLoops = 6;

// `clock` is "utime" for work on the processor, "rtime" for work that waits for the file.
double FfmpegMs(const std::string& input, const std::string& options, const char* clock = "utime") {
    // -stream_loop counts the repeats after the first pass, hence kLoops - 1. ffmpeg writes its
    // benchmark line to stderr, so 2>&1 is needed for sed to see it.
    const std::string command = media::Format(
        "ffmpeg -nostdin -benchmark -threads 1 -filter_threads 1 -stream_loop %d %s -threads 1 %s -f null - "
        "2>&1 | sed -n 's/^bench: .*%s=\\([0-9.]*\\)s.*/\\1/p'",
        kLoops - 1, input.c_str(), options.c_str(), clock);
    double best = 1e9;
    // The fastest of three runs is the one least disturbed by other work. With 8 frames played 6
    // times, 0.48 s come to 480 / 48 = 10 ms a frame.
    for (int run = 0; run < 3; ++run) best = std::min(best, media::ParseDouble(Shell(command)).value());
    return best * 1000 / (kFrames * kLoops);
}

// Raw video has no header, so size, pixel format and name must agree with what MakeFrames wrote
// for the same format.
std::string RawInput(const char* format) {
    return media::Format("-f rawvideo -s %dx%d -pix_fmt %s -i %s.raw", kWidth, kHeight, format, format);
}

Bytes MakeFrames(const char* format) {
    Ffmpeg(media::Format(
        "-f lavfi -i testsrc2=s=%dx%d,noise=alls=8:allf=t -frames:v %d -pix_fmt %s -f rawvideo %s.raw",
        kWidth, kHeight, kFrames, format, format));
    return ReadBytes(std::string(format) + ".raw");
}

double OurMs(const std::function<void(size_t frame)>& work) {
    // One timed pass covers the frames 0 to 7, so the best pass is divided by kFrames to give the
    // time of one.
    const auto all = [&] {
        for (size_t frame = 0; frame < kFrames; ++frame) work(frame);
    };
    return BestMs(all, kLoops) / kFrames;
}

TEST(BoardBench, ColourConversion) {
    // The tables are built before the clock starts; what is measured is the conversion of the
    // pixels alone.
    const auto decode =
        media::board::BuildDecodeTables(media::board::kDefaultYuvToRgb, media::board::PixelOrder::Bgra, 0);
    const auto encode = media::board::BuildEncodeTables(media::board::kDefaultRgbToYuv);
    // A pair of pixels shares its chroma in UYVY: 960 pairs take 3840 bytes a row there and 7680
    // as RGBA. The target, sized for RGBA, is therefore large enough for both directions.
    const size_t pairs = kWidth / 2, rgbaRow = kWidth * 4, uyvyRow = kWidth * 2;
    Bytes target(rgbaRow * kHeight);

    const Bytes uyvy = MakeFrames("uyvy422");
    // Rows are turned over on the way: source row 0 goes to target row 1079, as the RGBA picture
    // is stored bottom-up.
    const double toRgba = OurMs([&](size_t frame) {
        const uint8_t* source = &uyvy[frame * uyvyRow * kHeight];
        for (int y = 0; y < kHeight; ++y)
            media::board::DecodePairs(source + y * uyvyRow, pairs, &target[(kHeight - 1 - y) * rgbaRow],
                                      decode);
    });
    // The stream copy reads the same raw frames without converting them, so the difference leaves
    // out starting and reading.
    const double ffmpegMs =
        FfmpegMs(RawInput("uyvy422"), "-pix_fmt bgra") - FfmpegMs(RawInput("uyvy422"), "-c copy");
    Report("Board UYVY to RGBA, 1920 x 1080, against ffmpeg", toRgba, ffmpegMs, 1.0);

    const Bytes bgra = MakeFrames("bgra");
    const double toUyvy = OurMs([&](size_t frame) {
        const uint8_t* source = &bgra[frame * rgbaRow * kHeight];
        for (int y = 0; y < kHeight; ++y) {
            // The reverse of the decoding above: the last RGBA row is read first and becomes the
            // top UYVY row.
            media::board::EncodePairs(source + (kHeight - 1 - y) * rgbaRow, media::board::PixelOrder::Bgra,
                                      pairs, &target[y * uyvyRow], encode);
        }
    });
    Report("Board RGBA to UYVY, 1920 x 1080, against ffmpeg", toUyvy,
           FfmpegMs(RawInput("bgra"), "-pix_fmt uyvy422") - FfmpegMs(RawInput("bgra"), "-c copy"), 1.0);
}

TEST(BoardBench, ReadingMovFrames) {
    const Bytes uyvy = MakeFrames("uyvy422");
    ImageFormatStruct format = MakeImageFormat(FormatId::kUyvy, kWidth, kHeight, ImageFlag::kProgressive);
    // 30000 / 1001 is about 29.97 frames a second.
    format.Rate = 30000;
    format.Scale = 1001;
    {
        // The inner block destroys the writer before the clip is opened for reading below.
        WritingFile clip("ZarnFiler.vxf", "clip", format);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(clip.Write(format, Bytes(uyvy.begin() + i * kWidth * kHeight * 2,
                                                 uyvy.begin() + (i + 1) * kWidth * kHeight * 2)));
    }
    const ReadingFile file("ZarnFiler.vxf", Scratch("clip.MOV"));
    ReadImageFrameStruct request{.Requested = file.Offered(FormatId::kUyvy)};
    // BufferSize is set inside the argument, which works because Requested was filled in the line
    // before; the buffer then has exactly the size that the request states.
    Bytes frame(request.BufferSize = request.Requested.ImageSize);
    request.Buffer = frame.data();
    const double ours = OurMs([&](size_t i) {
        request.Frame = static_cast<int32_t>(i);
        ASSERT_GT(CALL_PLUGIN(file.module, AVFILE_ReadImageFrame, file.handle, &request), 0);
    });
    // Both sides wait for the file, so elapsed time is compared instead of processor time, and the
    // stream copy spares ffmpeg any decoding.
    Report("Board MOV frames read, 1920 x 1080, against ffmpeg -c copy", ours,
           FfmpegMs("-i clip.MOV", "-c copy", "rtime"), 1.0);
}

}  // namespace
}  // namespace test
