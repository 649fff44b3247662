// 500 PAL frames and their sound pushed through our two push sources, against ffmpeg copying the same raw
// frames and samples to its null output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/filters/graph.h"
#include "tests/support/bench.h"
#include "tests/support/tools.h"

namespace {

constexpr int kFrames = 500, kWidth = 720, kHeight = 576;
// A frame is 720 * 576 * 4 = 1,658,880 bytes. The sound that goes with it is 48000 / 25 = 1920
// stereo frames of two 16-bit samples, 7680 bytes.
constexpr int kFrameBytes = kWidth * kHeight * 4, kSoundBytes = 1920 * 4;
constexpr CLSID kNullRenderer = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};

double Ours() {
    test::Graph graph;
    graph.KeepBytes(false);
    const auto video = test::CreateFilter(CLSID_KFVideoFilter);
    const auto audio = test::CreateFilter(CLSID_KFAudioFilter);
    const auto silence = test::CreateFilter(kNullRenderer);
    graph.Add(video.Get(), L"Ondrel Video");
    graph.Add(audio.Get(), L"Ondrel Audio");
    graph.Add(silence.Get(), L"Sound renderer");
    const auto videoFeed = win::Query<IVideoFeed>(video, IID_IVideoFeed);
    const auto audioFeed = win::Query<IAudioFeed>(audio, IID_IAudioFeed);
    ImageFormatStruct format{
        .Width = kWidth, .Height = kHeight, .Rate = 25, .Scale = 1, .ImageSize = kFrameBytes};
    // The format is set before the pins are connected, because DirectShow filters agree on the
    // media type while connecting.
    videoFeed->SetFormat(&format);
    graph.AddGrabber(MEDIATYPE_Video, MEDIASUBTYPE_RGB32);
    EXPECT_EQ(S_OK, graph.ConnectToGrabber(video.Get(), &MEDIASUBTYPE_RGB32));
    EXPECT_EQ(S_OK, graph.Connect(audio.Get(), silence.Get()));
    EXPECT_EQ(S_OK, graph.Run());

    AudioFormatStruct sound{.Channels = 2, .SamplesPerSecond = 48000, .BlockAlign = 4};
    std::vector<uint8_t> samples(kSoundBytes, 0x11);
    // The feed copies each frame, so the producer fills one buffer again and again.
    SinkBufferStruct frame{.Format = format};
    int size = 0;
    // The feed allocates the buffer and tells its size, so it goes back through FreeBuffer and not
    // through delete or free.
    videoFeed->AllocateBuffer(&frame.Buffer, &size);
    frame.BufferSize = static_cast<uint32_t>(size);
    // The clock starts once the graph is built and running, so creating and connecting filters
    // costs nothing here. Filling the frames is inside the measured time.
    const int64_t start = win::NowUs();
    for (int i = 0; i < kFrames; ++i) {
        // One frame at 25 a second lasts 40,000 microseconds, so frame 499 is stamped 19,960,000,
        // which still fits an int.
        frame.TimeUs = i * 40000;
        // memset keeps the low byte of i, so neighbouring frames differ and the values start again
        // at 0 with frame 256.
        std::memset(frame.Buffer, i, kFrameBytes);
        EXPECT_EQ(S_OK, videoFeed->DeliverBuffer(&frame));
        EXPECT_EQ(S_OK, audioFeed->DeliverSamples(&sound, kSoundBytes, samples.data()));
    }
    // The time is read after this wait, so frames still on their way to the grabber count as well.
    EXPECT_TRUE(graph.WaitForSamples(kFrames, 60000));
    videoFeed->FreeBuffer(frame.Buffer);
    return (win::NowUs() - start) / 1000.0;
}

TEST(FeedsBench, PushesPalFramesAndSoundAsFastAsFfmpegCopiesThem) {
    // The filters are created by class id, which COM can resolve only after their servers are
    // registered, so a failure here ends the test.
    for (const char* server : {"vidpin.ax", "audpin.ax"}) ASSERT_EQ(S_OK, test::RegisterFilterServer(server));
    test::Ffmpeg("-f lavfi -i testsrc=s=720x576:r=25:d=20 -f rawvideo -pix_fmt bgra frames.raw");
    test::Ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -ac 2 -f s16le sound.raw");
    double ours = Ours();
    // Two more runs make it the best of three. The loop is written out because Ours times itself
    // and leaves its set-up out.
    for (int run = 0; run < 2; ++run) ours = std::min(ours, Ours());
    const double callMs = test::BestMs([] { test::Shell("true"); });
    const double theirs =
        test::BestMs(
            [] {
                // Raw files carry no header, so size, rate and sample format must stand before the
                // -i they describe. With -c copy nothing is decoded or encoded.
                test::Ffmpeg(
                    "-f rawvideo -pix_fmt bgra -s 720x576 -r 25 -i frames.raw -f s16le -ar 48000 -ac 2 "
                    "-i sound.raw -map 0 -map 1 -c copy -f null -");
            },
            3) -
        callMs;
    test::Report("500 PAL frames and their sound through the push sources", ours, theirs, 1.5);
}

}  // namespace
