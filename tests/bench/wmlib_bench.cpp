// Reading through ODWML against ffmpeg reading the same file, in milliseconds a frame.
#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "tests/support/bench.h"
#include "tests/support/tools.h"
#include "tests/wmlib/dv_clip.h"
#include "wmlib/include/wmlib.h"

namespace test {
namespace {

// Each side measures all 300 frames and divides by this number, so the clips have to be made with
// just as many.
constexpr int kFrames = 300;

// ffmpeg's real time for the whole file, one thread, per frame: reading is mostly the system's time.
double FfmpegMs(const std::string& arguments) {
    // From a line that ends in rtime=0.060s sed keeps 0.060, and 0.060 * 1000 / 300 gives 0.2 ms a
    // frame.
    const std::string command = "ffmpeg -nostdin -benchmark -threads 1 " + arguments +
                                " -f null - 2>&1 | sed -n 's/^bench: .*rtime=\\([0-9.]*\\)s.*/\\1/p'";
    double best = 1e9;
    for (int run = 0; run < 3; ++run) best = std::min(best, media::ParseDouble(Shell(command)).value());
    return best * 1000 / kFrames;
}

TEST(WmlibBench, ReadingYuy2Frames) {
    Ffmpeg(
        media::Format("-f lavfi -i testsrc2=s=720x480:rate=30000/1001 -frames:v %d -c:v rawvideo "
                      "-pix_fmt yuyv422 clip.avi",
                      kFrames));
    WMLib_FileInfo info;
    AVIReader reader("clip.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    uint64_t sum = 0;
    const double ours = BestMs([&] {
                            for (int frame = 0; frame < kFrames; ++frame) {
                                unsigned char* data =
                                    reader.LoadVideoFrame(frame, info.m_Rate, info.m_Scale, false);
                                ASSERT_NE(data, nullptr);
                                // One byte of each frame is read and the sum is checked
                                // afterwards, so the data is really used. The index stays far
                                // inside a frame of 720 * 480 * 2 = 691200 bytes.
                                sum += data[frame];
                                // Each frame is given back before the next one is loaded, and this
                                // too is part of the time.
                                reader.ReleaseVideoFrame(data);
                            }
                        }) /
                        kFrames;
    EXPECT_GT(sum, 0u);
    Report("Reading a 720 x 480 YUY2 AVI frame by frame, against ffmpeg -c copy", ours,
           FfmpegMs("-i clip.avi -c copy"), 1.0);
}

TEST(WmlibBench, DecodingDvAudio) {
    Ffmpeg(media::Format(
        "-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=1000:sample_rate=48000 "
        "-frames:v %d -target pal-dv clip.dv",
        kFrames));
    // A type 1 file keeps its sound inside the DV frames instead of in a stream of its own, so the
    // reader has to take it out of them.
    WriteType1Avi("clip.dv", "clip.avi");
    WMLib_FileInfo info;
    AVIReader reader("clip.avi", &info, true, false);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    ASSERT_TRUE(info.m_Audio);
    // The sample count is for one channel. 300 frames at 25 a second last 12 s, which is 576000
    // samples at 48 kHz, or 1152000 values in stereo. Widening the first factor makes the product
    // a size_t.
    std::vector<int16_t> samples(size_t{info.m_NoSamples} * info.m_NoChannels);
    // All the sound is read in one call; dividing by the frames only brings it to the unit of
    // FfmpegMs, where -vn leaves out the picture.
    const double ours =
        BestMs([&] { ASSERT_TRUE(reader.LoadAudioSamples(samples.data(), 0, info.m_NoSamples)); }) / kFrames;
    Report("Decoding the sound of a PAL DV AVI, against ffmpeg", ours, FfmpegMs("-i clip.avi -vn"), 1.0);
}

}  // namespace
}  // namespace test
