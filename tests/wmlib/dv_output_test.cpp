// The DV output over the stand-ins of the system's DV encoder and multiplexer and of a DV camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "tests/fakes/dv_camera/dv_camera.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"
#include "tests/wmlib/dv_clip.h"
#include "wmlib/include/wmlib.h"

namespace {

using media::Bytes;

// One PAL DV frame is 12 sequences of 150 blocks of 80 bytes.
constexpr size_t kPalFrameBytes = 144'000;

// The pictures of a moving test pattern, as UYVY frames of 720 x 576.
Bytes PatternFrames(int count) {
    // UYVY takes two bytes a pixel, so each frame adds 829,440 bytes to the file.
    test::Ffmpeg("-f lavfi -i testsrc=size=720x576:rate=25 -frames:v " + std::to_string(count) +
                 " -f rawvideo -pix_fmt uyvy422 pattern.raw");
    return test::ReadBytes("pattern.raw");
}

// Registers the fake DV filters for each test but leaves the camera to PlugCamera, so that a test
// can also run with no device. The two variables name the files from which the tests read back
// what the camera received.
class DvOutput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
        SetEnvironmentVariableA("DV_CAMERA_RECORDING", "device.dv");
        SetEnvironmentVariableA("DV_CAMERA_TIMES", "device.txt");
    }
    void TearDown() override {
        // Done for every test, including the one that never plugged the camera in, so no
        // registration is carried into the next test.
        test::RegisterFakeServer("dv_camera.dll", false);
        test::RegisterFakeServer("dv_filters.ax", false);
        SetEnvironmentVariableA("DV_CAMERA_RECORDING", nullptr);
        SetEnvironmentVariableA("DV_CAMERA_TIMES", nullptr);
    }
    // A failed assertion here marks the test as failed but returns only from this helper, not from
    // the test that called it.
    void PlugCamera() { ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_camera.dll")); }
};

TEST_F(DvOutput, DescribesTheFramesAndSoundThatTheDeviceTakes) {
    PlugCamera();
    // The frame rate is m_Rate / m_Scale: 30000 / 1200 is 25 for PAL, and 30000 / 1001 is about
    // 29.97 for the other case.
    const struct {
        bool pal, audio;
        int height;
        uint32_t scale;
        uint8_t fieldOrder;
    } cases[] = {{true, true, 576, 1200, 1}, {false, false, 480, 1001, 0}};
    for (const auto& c : cases) {
        WMLib_DVOutput output(c.pal, c.audio, nullptr);
        ASSERT_FALSE(output.Error()) << c.pal;
        const WMLib_FileInfo& info = output.GetInfo();
        EXPECT_TRUE(info.m_Video);
        EXPECT_EQ(info.m_Width, 720);
        EXPECT_EQ(info.m_Height, c.height);
        EXPECT_FALSE(info.m_BottomUp);
        EXPECT_EQ(info.m_Rate, 30000u);
        EXPECT_EQ(info.m_Scale, c.scale);
        EXPECT_EQ(info.m_PixelFormat, WMLib_Uyvy);
        EXPECT_EQ(info.m_StandardHeight, 1);
        EXPECT_EQ(info.m_FieldOrder, c.fieldOrder);
        EXPECT_EQ(info.m_Audio, c.audio);
        EXPECT_EQ(info.m_SampleRate, c.audio ? 48000u : 0u);
        EXPECT_EQ(info.m_NoChannels, c.audio ? 2u : 0u);
        EXPECT_EQ(info.m_BitsPerSample, c.audio ? 16u : 0u);
        EXPECT_EQ(info.m_NoFrames, 0u);
        int16_t sample[4] = {};
        // An empty block is accepted with or without sound; a single sample tells the two cases
        // apart.
        EXPECT_TRUE(output.AddAudioSamples(sample, 0));
        EXPECT_EQ(output.AddAudioSamples(sample, 1), c.audio) << "no sound goes to a device without it";
    }
}

TEST_F(DvOutput, SendsPalDvThatFfmpegReadsWithTheSoundToTheMultiplexer) {
    PlugCamera();
    constexpr int kFrames = 30;
    const Bytes pattern = PatternFrames(kFrames);
    const size_t frameBytes = 720 * 576 * 2;
    ASSERT_EQ(pattern.size(), frameBytes * kFrames);
    // 48000 samples a second at 25 frames a second make 1920 a frame, times two for the
    // interleaved channels.
    std::vector<int16_t> sound(1920 * 2);
    std::vector<int16_t> sent;
    {
        // The output lives only in this block, so its destructor has run before the recorded files
        // are read below.
        WMLib_DVOutput output(true, true, nullptr);
        ASSERT_FALSE(output.Error());
        for (int frame = 0; frame < kFrames; ++frame) {
            unsigned char* buffer = output.AllocateVideoBuffer();
            ASSERT_NE(buffer, nullptr) << frame;
            std::memcpy(buffer, &pattern[frame * frameBytes], frameBytes);
            output.ReleaseVideoBuffer(buffer);
            // i / 2 is the sample's place within the frame, and adding frame * 1920 lets the sine
            // run on across frames. The right channel is the left one negated, so swapped channels
            // would not compare equal.
            for (size_t i = 0; i < sound.size(); ++i)
                sound[i] = int16_t(8000 * std::sin((frame * 1920 + i / 2) * 0.05) * (i % 2 ? -1 : 1));
            ASSERT_TRUE(output.AddAudioSamples(sound.data(), 1920));
            sent.insert(sent.end(), sound.begin(), sound.end());
        }
        EXPECT_EQ(output.GetInfo().m_NoFrames, unsigned(kFrames));
        // Samples are counted per channel: 57,600 here, though `sent` holds twice as many values.
        EXPECT_EQ(output.GetInfo().m_NoSamples, 1920u * kFrames);
    }
    ASSERT_EQ(test::ReadBytes("device.dv").size(), kPalFrameBytes * kFrames);
    EXPECT_EQ(test::Shell("ffprobe -v error -show_entries stream=codec_name,width,height,r_frame_rate "
                          "-of csv=p=0 device.dv"),
              "dvvideo,720,576,25/1\n");
    // Every frame reached the device in its order, one value per block.
    const Bytes sentMeans = test::BlockMeans("-f rawvideo -pix_fmt uyvy422 -s 720x576 -i pattern.raw", 576);
    // DV is lossy, so the pictures can't be compared byte for byte. Block means smooth out the
    // coding noise, and a mean difference below 2 of 255 levels is accepted for each frame.
    const Bytes gotMeans = test::BlockMeans("-i device.dv", 576);
    ASSERT_EQ(gotMeans.size(), sentMeans.size());
    const size_t blocks = 90 * 72;
    for (int frame = 0; frame < kFrames; ++frame)
        EXPECT_LT(test::MeanDifference(&gotMeans[frame * blocks], &sentMeans[frame * blocks], blocks), 2.0)
            << frame;

    std::ifstream times("device.txt");
    std::vector<std::pair<long long, long long>> stamps;
    // Reads pairs of start and stop until the first read that fails, which is normally the end of
    // the file.
    for (long long start, stop; times >> start >> stop;) stamps.emplace_back(start, stop);
    ASSERT_EQ(stamps.size(), size_t(kFrames));
    // Times are in units of 100 nanoseconds: a frame lasts 400,000 of them, or 40 ms, and 25 x
    // 400,000 is 10,000,000.
    EXPECT_EQ(stamps[25].first, 10'000'000) << "the 26th frame starts a second in";
    EXPECT_EQ(stamps[1].first, 400'000);
    // Unlike the pictures, the sound must arrive unchanged, sample for sample.
    EXPECT_EQ(test::DecodeSamples("dv_mux.wav"), sent);
}

TEST_F(DvOutput, FailsAtOnceWithoutADeviceAndStillLetsItselfBeDestroyed) {
    // No PlugCamera here. The object is on the heap so that its destruction is an explicit last
    // step, after the calls on the failed output have been refused.
    auto* output = new WMLib_DVOutput;
    EXPECT_TRUE(output->Error());
    EXPECT_EQ(output->AllocateVideoBuffer(), nullptr);
    int16_t sample[4] = {};
    EXPECT_FALSE(output->AddAudioSamples(sample, 1));
    delete output;
}

TEST_F(DvOutput, LetsGoOfAGraphThatAsksForNothingMore) {
    PlugCamera();
    // The output is destroyed as the test body ends, before TearDown unregisters the servers.
    // Nothing is checked after that: the test passes if the destructor returns although one buffer
    // is still out.
    WMLib_DVOutput output(true, false, nullptr);
    ASSERT_FALSE(output.Error());
    // A frame taken and never given back: the graph waits for it, and the end of the stream waits in vain.
    ASSERT_NE(output.AllocateVideoBuffer(), nullptr);
}

}  // namespace
