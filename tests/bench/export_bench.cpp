// 500 frames of 720 x 576 YUY2 into an RGB AVI file, against ffmpeg doing the same.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include "pluginhost/include/builtin_effects.h"
#include "tests/editor/engine/test_project.h"
#include "tests/support/bench.h"

namespace corvel {
namespace {

// At 25 frames a second this is 20 seconds, the d=20 of the generated sources, so both sides work
// through the same number of frames.
constexpr int kFrames = 500;
constexpr char kToRgbAvi[] = " -c:v rawvideo -pix_fmt bgr24 theirs.avi";

double PeakMegabytes() {
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    // The peak is a high-water mark of the whole process and does not fall when memory is freed,
    // so the order of the exports decides what a reading can show.
    return memory.PeakWorkingSetSize / 1e6;
}

class ExportBench : public ProjectTest {
protected:
    static double Ours(int frames) {
        ExportRequest request = Request("ours.avi");
        request.endMs = FramesToMs(frames);
        request.forUser = false;
        return test::BestMs([&] { EXPECT_EQ(ExportComposition(request), ExportResult::Written); }, 3);
    }

    static double Theirs(const std::string& arguments) {
        // The time of a shell that runs nothing but `true` is taken off, so starting the shell is
        // not charged to ffmpeg.
        const double callMs = test::BestMs([] { test::Shell("true"); });
        return test::BestMs([&] { test::Ffmpeg(arguments + kToRgbAvi); }, 3) - callMs;
    }
};

TEST_F(ExportBench, KeepsUpWithFfmpegInBoundedMemory) {
    SetProjectFormat(720, 576, 25);
    test::Ffmpeg("-f lavfi -i testsrc2=s=720x576:r=25:d=20 -c:v rawvideo -pix_fmt yuyv422 a.avi");
    test::Ffmpeg("-f lavfi -i testsrc=s=720x576:r=25:d=20 -c:v rawvideo -pix_fmt yuyv422 b.avi");
    Place("a.avi", 0, 0, kFrames);
    test::Report("export of a plain cut", Ours(kFrames), Theirs("-i a.avi"), 0.8);

    ItemStruct* const layer = Place("b.avi", 1, 0, kFrames);
    const std::span block(static_cast<uint8_t*>(layer->ParamBlock), layer->ParamBlockSize);
    for (const int size : {kScaleResultWidth, kScaleResultHeight}) {
        media::OverwriteParameter(block, size, 50, kScaleParameterFlags[size]);
    }
    // 128 is the alpha that lutyuv=a=128 gives ffmpeg's layer. Its 360x288 picture sits at
    // 180:144, since (720 - 360) / 2 = 180 and (576 - 288) / 2 = 144.
    SetOpacity(layer, 128);
    // The 100-frame export has to run and be read before the 500-frame one. After the long one,
    // the peak could no longer tell whether memory grows with length.
    Ours(kFrames / 5);
    const double shortPeak = PeakMegabytes();
    test::Report("export with a half-size, half-transparent layer", Ours(kFrames),
                 Theirs("-i a.avi -i b.avi -filter_complex '[1]scale=360:288:flags=bilinear,format=yuva420p,"
                        "lutyuv=a=128[top];[0][top]overlay=180:144'"),
                 0.5);
    test::Report("peak memory of an export, over 300 MB", PeakMegabytes(), 300, 1.0);
    test::Report("peak memory, 500 frames over 100", PeakMegabytes(), shortPeak, 1.25);
}

}  // namespace
}  // namespace corvel
