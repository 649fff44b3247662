// The file writer's lists, choices and refusals, and the files that it writes through the stand-ins of the
// system's AVI multiplexer and DV filters.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/fakes/avi_mux/registration.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"
#include "tests/wmlib/dv_clip.h"
#include "wmlib/include/wmlib.h"

namespace {

// Pictures of this size and rate, with 48 kHz 16-bit stereo sound when `audio`.
WMLib_FileInfo Described(int width, int height, unsigned rate, unsigned scale, bool audio) {
    // Only the fields named here are set. The rest, and the sound fields when `audio` is false,
    // stay as WMLib_FileInfo's own construction leaves them.
    WMLib_FileInfo info;
    info.m_Video = true;
    info.m_Width = width;
    info.m_Height = height;
    info.m_Rate = rate;
    info.m_Scale = scale;
    if (audio) {
        info.m_Audio = true;
        info.m_SampleRate = 48000;
        info.m_NoChannels = 2;
        info.m_BitsPerSample = 16;
    }
    return info;
}

// The common input of the refusal, DV and sound-only tests: 720x576 at 25 frames a second in UYVY.
// Callers then change single fields, such as the height or m_Video.
WMLib_FileInfo PalVideo(bool audio) {
    WMLib_FileInfo info = Described(720, 576, 25, 1, audio);
    info.m_PixelFormat = WMLib_Uyvy;
    return info;
}

TEST(Writer, ListsItsCodecsWithTheSystemsCompressorsBehindThem) {
    // Registered before the writer is constructed, so the DV encoder is already present whenever
    // the writer collects the compressors.
    ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    WMLibWriter writer;
    // Five fixed entries and at least one compressor, so the loop from index 5 below runs at least
    // once.
    ASSERT_GE(writer.GetNoVideoCodecs(), 6u);
    const char* fixed[] = {"Uncompressed (UYVY)", "Uncompressed (YUY2)", "Uncompressed (BGR24)",
                           "Uncompressed (BGR32)", "DV Video with interleaved DV Audio"};
    // The positions matter as well as the names: other tests choose interleaved DV by its index,
    // 4.
    for (unsigned i = 0; i < 5; ++i) EXPECT_STREQ(writer.GetVideoCodecName(i), fixed[i]);
    EXPECT_STREQ(writer.GetAudioCodecName(0), "Uncompressed PCM");
    // Wine has no Windows Media writer: its entries are missing and the compressors move up.
    bool encoderListed = false;
    for (unsigned i = 5; i < writer.GetNoVideoCodecs(); ++i) {
        ASSERT_NE(writer.GetVideoCodecName(i), nullptr);
        EXPECT_STRNE(writer.GetVideoCodecName(i), "WindowsMedia Video (asf,wmv)");
        // The encoder is looked for by name at any index from 5 on, since other compressors may be
        // listed before or after it.
        encoderListed |= std::strcmp(writer.GetVideoCodecName(i), "DV Video Encoder") == 0;
    }
    EXPECT_TRUE(encoderListed);
    // The count is one past the last valid index, and asking for a name there gives null instead
    // of failing.
    EXPECT_EQ(writer.GetVideoCodecName(writer.GetNoVideoCodecs()), nullptr);
    EXPECT_EQ(writer.GetAudioCodecName(writer.GetNoAudioCodecs()), nullptr);
    EXPECT_EQ(writer.GetVideoCodec(), 0u);
    EXPECT_EQ(writer.GetAudioCodec(), 0u);
    EXPECT_FALSE(writer.CanConfigureVideoCodec());

    // What would be the Windows Media entries by their numbers are not them here.
    EXPECT_STREQ(writer.GetPreferredFileExtension(false, true, 0xFFFFFFFF, 1), ".avi");
    // Index 5 is the first compressor here, directly after the five fixed entries, so it has to
    // give the ordinary extension.
    EXPECT_STREQ(writer.GetPreferredFileExtension(true, true, 5, 1), ".avi");
    EXPECT_STREQ(writer.GetPreferredFileExtension(false, false, 5, 1), ".avi");
    test::RegisterFakeServer("dv_filters.ax", false);
}

TEST(Writer, LeavesAnExistingFileAsItWasWhenItCannotOpen) {
    test::RegisterFakeServer("dv_filters.ax", false);  // no DV encoder among the compressors
    const media::Bytes kept = {'k', 'e', 'p', 't'};
    test::WriteBytes("kept.avi", kept);
    WMLibWriter writer;
    // One past the last index, the smallest number that has to be refused.
    const unsigned beyond = writer.GetNoVideoCodecs();
    const struct {
        const char* what;
        WMLib_FileInfo info;
        unsigned video, audio;
    } cases[] = {
        {"no stream", WMLib_FileInfo(), 0, 0},
        {"a video codec beyond the list", PalVideo(false), beyond, 0},
        {"an audio codec beyond the list", PalVideo(true), 0, writer.GetNoAudioCodecs()},
        {"interleaved DV without a DV encoder", PalVideo(true), 4, 0},
    };
    // One writer goes through all the cases, so a refused OpenFile must also leave it fit for the
    // next selection and attempt.
    for (const auto& c : cases) {
        writer.SelectVideoCodec(c.video);
        writer.SelectAudioCodec(c.audio);
        // OpenFile gets a pointer to a description that it may change, while the table is const,
        // so each case passes a copy.
        WMLib_FileInfo info = c.info;
        EXPECT_FALSE(writer.OpenFile("kept.avi", &info)) << c.what;
        EXPECT_EQ(writer.GetFileName(), nullptr) << c.what;
        EXPECT_EQ(test::ReadBytes("kept.avi"), kept) << c.what;
    }
    // With no file open there is no buffer to hand out, and sound is refused even when the samples
    // themselves are valid.
    EXPECT_EQ(writer.AllocateVideoBuffer(), nullptr);
    int16_t sample[2] = {};
    EXPECT_FALSE(writer.AddAudioSamples(sample, 1));
}

}  // namespace

namespace {

using media::Bytes;

// Writing through the stand-ins of the system's AVI multiplexer and DV filters.
class WriterGraph : public testing::Test {
protected:
    // A fatal failure here skips the test body, but googletest still calls TearDown, so the DV
    // filters are unregistered either way.
    void SetUp() override {
        ASSERT_TRUE(aviMux_.registered);
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    }
    void TearDown() override { test::RegisterFakeServer("dv_filters.ax", false); }

    // Gives the system's multiplexer back afterwards, which the next program on the desk may use.
    fakes::AviMuxRegistration aviMux_;
};

// Returns one line of comma-separated values. ffprobe prints them in its own field order, not in
// that of `entries`: asking for codec_name,pix_fmt,width,height gives "rawvideo,64,48,uyvy422".
std::string Probe(const std::string& name, const std::string& stream, const std::string& entries) {
    return test::Shell("ffprobe -v error -select_streams " + stream + " -show_entries stream=" + entries +
                       " -of csv=p=0 " + name);
}

TEST_F(WriterGraph, WritesUyvyAndPcmStampedFromTheFrameNumbers) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=64x48:rate=30000/1001 -frames:v 10 -f rawvideo -pix_fmt uyvy422 "
        "frames.raw");
    const Bytes frames = test::ReadBytes("frames.raw");
    // UYVY takes two bytes a pixel, so a frame has 6144 bytes and frame n starts at n * 6144 in
    // the raw file.
    const size_t frameBytes = 64 * 48 * 2;
    WMLibWriter writer;
    WMLib_FileInfo info = Described(64, 48, 30000, 1001, true);
    ASSERT_TRUE(writer.OpenFile("written.avi", &info));
    EXPECT_STREQ(writer.GetFileName(), "written.avi");
    EXPECT_EQ(writer.GetWritingInfo().m_PixelFormat, WMLib_Uyvy);
    EXPECT_FALSE(writer.GetWritingInfo().m_BottomUp);
    std::vector<int16_t> sent;
    for (int frame = 0; frame < 10; ++frame) {
        unsigned char* buffer = writer.AllocateVideoBuffer();
        ASSERT_NE(buffer, nullptr) << frame;
        std::memcpy(buffer, &frames[frame * frameBytes], frameBytes);
        // Releasing the buffer is what submits the picture, so it has to be filled before this
        // call, and the duration is read only after it.
        writer.ReleaseVideoBuffer(buffer);
        // The third frame runs from 667,333 to 1,001,000.
        const int64_t ends[] = {333'666, 667'333, 1'001'000};
        if (frame < 3) {
            EXPECT_EQ(writer.GetWritingInfo().m_VideoDuration, ends[frame]) << frame;
        }
        // A frame lasts 1601.6 samples at 48 kHz, and 1601 whole ones are sent, each with a left
        // and a right value. AddAudioSamples counts such pairs, not single values.
        std::vector<int16_t> sound(1601 * 2);
        // The values depend on both the frame and the position, so a lost, repeated or swapped
        // block would show in the final comparison. They stay between -10000 and 9999.
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t((frame * 7919 + i * 31) % 20000 - 10000);
        ASSERT_TRUE(writer.AddAudioSamples(sound.data(), 1601));
        sent.insert(sent.end(), sound.begin(), sound.end());
    }
    int16_t none = 0;
    // An empty block is accepted and adds nothing: the count stays at 10 * 1601 = 16010.
    EXPECT_TRUE(writer.AddAudioSamples(&none, 0));
    EXPECT_EQ(writer.GetWritingInfo().m_NoSamples, 16010u);
    // The file is read back only after closing, when the writer has finished with it.
    writer.CloseFile();
    EXPECT_EQ(writer.GetFileName(), nullptr);
    EXPECT_EQ(Probe("written.avi", "v:0", "codec_name,pix_fmt,width,height"), "rawvideo,64,48,uyvy422\n");
    EXPECT_EQ(Probe("written.avi", "a:0", "codec_name,sample_rate,channels"), "pcm_s16le,48000,2\n");
    test::Ffmpeg("-i written.avi -f rawvideo -pix_fmt uyvy422 back.raw");
    // Nothing is compressed on this path, so pictures and sound must come back exactly.
    EXPECT_EQ(test::ReadBytes("back.raw"), frames);
    EXPECT_EQ(test::DecodeSamples("written.avi"), sent);
}

TEST_F(WriterGraph, WritesDvThroughTheDvEncoderInTheStandardOfTheFrames) {
    // PalVideo's rate of 25 is kept in every case, so the height alone decides the standard: 576
    // lines stay 576, while 486 lines become the 480 of the other DV format.
    const struct {
        int height;
        bool audio;
        const char* probed;
    } cases[] = {{576, false, "dvvideo,720,576\n"},
                 {486, false, "dvvideo,720,480\n"},
                 {576, true, "dvvideo,720,576\n"}};
    for (const auto& c : cases) {
        const std::string size = "720x" + std::to_string(c.height);
        test::Ffmpeg("-f lavfi -i testsrc=size=" + size +
                     ":rate=25 -frames:v 5 -f rawvideo -pix_fmt uyvy422 "
                     "frames.raw");
        const Bytes frames = test::ReadBytes("frames.raw");
        const size_t frameBytes = size_t(720) * c.height * 2;
        WMLibWriter writer;
        writer.SelectVideoCodec(4);
        WMLib_FileInfo info = PalVideo(c.audio);
        info.m_Height = c.height;
        // The encoder takes no RGB of 24 bits: the writer falls back to UYVY.
        info.m_PixelFormat = WMLib_Rgb24;
        ASSERT_TRUE(writer.OpenFile("dv.avi", &info)) << size;
        EXPECT_EQ(writer.GetWritingInfo().m_PixelFormat, WMLib_Uyvy) << size;
        // 1920 samples are exactly one frame's sound at 48 kHz and 25 frames a second.
        std::vector<int16_t> sound(1920 * 2, 1000);
        for (int frame = 0; frame < 5; ++frame) {
            unsigned char* buffer = writer.AllocateVideoBuffer();
            ASSERT_NE(buffer, nullptr) << size << " " << frame;
            std::memcpy(buffer, &frames[frame * frameBytes], frameBytes);
            writer.ReleaseVideoBuffer(buffer);
            if (c.audio) {
                ASSERT_TRUE(writer.AddAudioSamples(sound.data(), 1920));
            }
        }
        writer.CloseFile();
        EXPECT_EQ(Probe("dv.avi", "v:0", "codec_name,width,height"), c.probed) << size;
        // Pictures are compared only where the line count is unchanged, as 486 lines do not match
        // 480 line for line. DV is lossy, so block means are compared within a small tolerance
        // instead of bytes.
        if (c.height == 576) {
            const Bytes want =
                test::BlockMeans("-f rawvideo -pix_fmt uyvy422 -s " + size + " -i frames.raw", 576);
            const Bytes got = test::BlockMeans("-i dv.avi", 576);
            ASSERT_EQ(got.size(), want.size()) << size;
            EXPECT_LT(test::MeanDifference(got.data(), want.data(), got.size()), 2.0) << size;
        }
        if (c.audio) {
            // The sound is checked by its amount only: 5 * 1920 * 2 = 19200 values.
            EXPECT_EQ(test::DecodeSamples("dv_mux.wav").size(), sound.size() * 5);
        }
    }
}

// The multiplexer's stand-in writes no file without pictures, so this only builds the graph.
TEST_F(WriterGraph, TakesSoundAloneAsPcmAlsoWithInterleavedDvChosen) {
    WMLibWriter writer;
    writer.SelectVideoCodec(4);
    WMLib_FileInfo info = PalVideo(true);
    // The size, rate and pixel format stay filled in, so it is this flag alone that makes it a
    // file of sound.
    info.m_Video = false;
    ASSERT_TRUE(writer.OpenFile("sound.avi", &info));
    // Opening replaces the chosen codec 4 with 0, so the selection read afterwards is not the one
    // that was made.
    EXPECT_EQ(writer.GetVideoCodec(), 0u);
    // Here a file is open, yet no buffer is given because it has no video stream.
    EXPECT_EQ(writer.AllocateVideoBuffer(), nullptr);
    writer.CloseFile();
}

}  // namespace
