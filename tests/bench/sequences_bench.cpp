// Reading film-sized frames against ffmpeg on one thread, in milliseconds a frame.
#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"

namespace test {
namespace {

// Four pictures gone over eight times make 32 reads a run. Both sides divide their total by this
// product, so ffmpeg has to be told to decode just as many.
constexpr int kFrames = 4;
constexpr int kLoops = 8;

// ffmpeg only decodes: it converts nothing, and its start is not counted.
double FfmpegMs(const std::string& files) {
    // With -loop 1 ffmpeg begins again at the first picture until it has its 32 frames, the same
    // round that readAll makes. Its benchmark line goes to stderr, so the streams are joined
    // before sed picks out the time.
    const std::string command = media::Format(
        "ffmpeg -nostdin -benchmark -threads 1 -loop 1 -i %s -frames:v %d -f null - 2>&1 | "
        "sed -n 's/^bench: .*rtime=//p'",
        files.c_str(), kFrames * kLoops);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) best = std::min(best, media::ParseDouble(Shell(command)).value());
    return best * 1000 / (kFrames * kLoops);
}

void Compare(const char* name, const char* plugin, const std::string& extension, const std::string& layout) {
    const std::string files = "f%d." + extension;
    Ffmpeg(media::Format("-f lavfi -i testsrc2=s=2048x1556 -frames:v %d -pix_fmt %s %s", kFrames,
                         layout.c_str(), files.c_str()));
    const ReadingFile file(plugin, Scratch("f1." + extension));
    ReadImageFrameStruct request{.Requested = file.Offered(FormatId::kRgba)};
    // BufferSize is set inside the expression that sizes the frame, so the two cannot differ. The
    // frame has to outlive the reads, since the request holds only its address.
    media::Bytes frame(request.BufferSize = request.Requested.ImageSize);
    request.Buffer = frame.data();
    const auto readAll = [&] {
        for (int i = 0; i < kFrames * kLoops; ++i) {
            // The remainder runs 0, 1, 2, 3, 0 and so on, so no read asks for the frame that the
            // read before it gave.
            request.Frame = i % kFrames;
            ASSERT_GT(EXAVFILE_ReadImageFrame(file.module, file.handle, &request), 0);
        }
    };
    Report(name, BestMs(readAll, 3) / (kFrames * kLoops), FfmpegMs(files), 1.0);
}

TEST(SequencesBench, Reading) {
    Compare("10-bit DPX to RGBA, 2048x1556", "scanfile.vxf", "dpx", "gbrp10be");
    Compare("run-length TGA to RGBA, 2048x1556", "tgafile.vxf", "tga", "bgr24");
}

}  // namespace
}  // namespace test
