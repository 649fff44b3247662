// The file writer's lists, choices and refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"
#include "wmlib/include/wmlib.h"

namespace {

WMLib_FileInfo PalVideo(bool audio) {
    WMLib_FileInfo info;
    info.m_Video = true;
    info.m_Width = 720;
    info.m_Height = 576;
    info.m_Rate = 25;
    info.m_Scale = 1;
    info.m_PixelFormat = WMLib_Uyvy;
    if (audio) {
        info.m_Audio = true;
        info.m_SampleRate = 48000;
        info.m_NoChannels = 2;
        info.m_BitsPerSample = 16;
    }
    return info;
}

TEST(Writer, ListsItsCodecsWithTheSystemsCompressorsBehindThem) {
    ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    WMLibWriter writer;
    ASSERT_GE(writer.GetNoVideoCodecs(), 6u);
    const char* fixed[] = {"Uncompressed (UYVY)", "Uncompressed (YUY2)", "Uncompressed (BGR24)",
                           "Uncompressed (BGR32)", "DV Video with interleaved DV Audio"};
    for (unsigned i = 0; i < 5; ++i) EXPECT_STREQ(writer.GetVideoCodecName(i), fixed[i]);
    EXPECT_STREQ(writer.GetAudioCodecName(0), "Uncompressed PCM");
    // Wine has no Windows Media writer: its entries are missing and the compressors move up.
    bool encoderListed = false;
    for (unsigned i = 5; i < writer.GetNoVideoCodecs(); ++i) {
        ASSERT_NE(writer.GetVideoCodecName(i), nullptr);
        EXPECT_STRNE(writer.GetVideoCodecName(i), "WindowsMedia Video (asf,wmv)");
        encoderListed |= std::strcmp(writer.GetVideoCodecName(i), "DV Video Encoder") == 0;
    }
    EXPECT_TRUE(encoderListed);
    EXPECT_EQ(writer.GetVideoCodecName(writer.GetNoVideoCodecs()), nullptr);
    EXPECT_EQ(writer.GetAudioCodecName(writer.GetNoAudioCodecs()), nullptr);
    EXPECT_EQ(writer.GetVideoCodec(), 0u);
    EXPECT_EQ(writer.GetAudioCodec(), 0u);
    EXPECT_FALSE(writer.CanConfigureVideoCodec());

    // What would be the Windows Media entries by their numbers are not them here.
    EXPECT_STREQ(writer.GetPreferredFileExtension(false, true, 0xFFFFFFFF, 1), ".avi");
    EXPECT_STREQ(writer.GetPreferredFileExtension(true, true, 5, 1), ".avi");
    EXPECT_STREQ(writer.GetPreferredFileExtension(false, false, 5, 1), ".avi");
    test::RegisterFakeServer("dv_filters.ax", false);
}

TEST(Writer, LeavesAnExistingFileAsItWasWhenItCannotOpen) {
    test::RegisterFakeServer("dv_filters.ax", false);  // no DV encoder among the compressors
    const media::Bytes kept = {'k', 'e', 'p', 't'};
    test::WriteBytes("kept.avi", kept);
    WMLibWriter writer;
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
    for (const auto& c : cases) {
        writer.SelectVideoCodec(c.video);
        writer.SelectAudioCodec(c.audio);
        WMLib_FileInfo info = c.info;
        EXPECT_FALSE(writer.OpenFile("kept.avi", &info)) << c.what;
        EXPECT_EQ(writer.GetFileName(), nullptr) << c.what;
        EXPECT_EQ(test::ReadBytes("kept.avi"), kept) << c.what;
    }
    EXPECT_EQ(writer.AllocateVideoBuffer(), nullptr);
    int16_t sample[2] = {};
    EXPECT_FALSE(writer.AddAudioSamples(sample, 1));
}

}  // namespace
