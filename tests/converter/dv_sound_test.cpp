// The sound of a print on its way to a DV output: each frame's share of the tap, at 48 kHz stereo, into the
// sink's audio push source.
#include <gtest/gtest.h>

#include <cmath>

#include "callback/include/sound_tap.h"
#include "converter/dv_sound.h"
#include "tests/filters/graph.h"

namespace converter {
namespace {

constexpr double kPi = 3.14159265358979;

std::vector<int16_t> Tone(int rate, int frames, int64_t from, double hertz) {
    std::vector<int16_t> samples;
    for (int64_t frame = from; frame < from + frames; ++frame) {
        const auto value = static_cast<int16_t>(8000 * std::sin(2 * kPi * hertz * frame / rate));
        samples.insert(samples.end(), {value, value});
    }
    return samples;
}

TEST(SoundTap, GivesBackWhatWasPutAt48kHzWithSilenceWhereNothingCame) {
    SoundTapOpen(48000, 2);
    const auto first = Tone(48000, 4800, 0, 440);
    SoundTapPut(0, first.data(), 4800);
    std::vector<int16_t> taken(9600 * 2);
    EXPECT_EQ(4800, SoundTapTake(0, taken.data(), 9600));
    EXPECT_EQ(first, std::vector<int16_t>(taken.begin(), taken.begin() + 9600));
    EXPECT_EQ(std::vector<int16_t>(9600, 0), std::vector<int16_t>(taken.begin() + 9600, taken.end()));

    // Mono at 44.1 kHz comes out on both channels at 48 kHz, as long as it went in.
    SoundTapOpen(44100, 1);
    std::vector<int16_t> mono;
    for (int frame = 0; frame < 44100; ++frame) mono.push_back(static_cast<int16_t>(frame % 100 * 50));
    SoundTapPut(0, mono.data(), 44100);
    std::vector<int16_t> stereo(48000 * 2);
    EXPECT_EQ(48000, SoundTapTake(0, stereo.data(), 48000));
    EXPECT_EQ(stereo[2000], stereo[2001]);

    // Only the last seconds are kept.
    SoundTapOpen(48000, 2);
    const auto block = Tone(48000, 48000, 0, 440);
    for (int second = 0; second < 10; ++second) SoundTapPut(second * 48000LL, block.data(), 48000);
    EXPECT_EQ(0, SoundTapTake(0, taken.data(), 100));
    EXPECT_EQ(100, SoundTapTake(9 * 48000LL, taken.data(), 100));
    SoundTapClose();
    EXPECT_EQ(0, SoundTapTake(9 * 48000LL, taken.data(), 100)) << "nothing after the run";
}

// An audio push source into a grabber, and a second of 1 kHz tone in the tap.
class DvPrintSound : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, test::RegisterFilterServer("audpin.ax"));
        source = test::CreateFilter(CLSID_KFAudioFilter);
        graph.Add(source.Get(), L"Ondrel Audio");
        graph.AddGrabber(MEDIATYPE_Audio, MEDIASUBTYPE_PCM);
        ASSERT_EQ(S_OK, graph.ConnectToGrabber(source.Get()));
        ASSERT_EQ(S_OK, graph.Run());
        SoundTapOpen(48000, 2);
        SoundTapPut(0, tone.data(), 48000);
    }
    void TearDown() override { SoundTapClose(); }

    win::ComPtr<IAudioFeed> Feed() const { return win::Query<IAudioFeed>(source, IID_IAudioFeed); }
    std::vector<int16_t> Heard() {
        std::vector<int16_t> heard;
        for (const auto& block : graph.Seen()) {
            const auto* samples = reinterpret_cast<const int16_t*>(block.bytes.data());
            heard.insert(heard.end(), samples, samples + block.bytes.size() / 2);
        }
        return heard;
    }

    test::Graph graph;
    win::ComPtr<IBaseFilter> source;
    const std::vector<int16_t> tone = Tone(48000, 48000, 0, 1000);
};

TEST_F(DvPrintSound, EachFrameCarriesItsShareOfTheTapUntilTheEnd) {
    DvSound sound(Feed(), 30000, 1001);
    for (int frame = 0; frame < 10; ++frame) sound.Deliver(frame);
    sound.End();
    sound.Deliver(10);
    ASSERT_TRUE(graph.WaitForSamples(10));
    Sleep(50);
    const auto seen = graph.Seen();
    ASSERT_EQ(10u, seen.size()) << "nothing after the end";
    const std::vector<int16_t> heard = Heard();
    // Ten NTSC frames hold 16,016 sample frames: 1601 or 1602 each, none lost between them.
    EXPECT_EQ(DvSound::FirstSample(10, 30000, 1001) * 2, static_cast<int64_t>(heard.size()));
    EXPECT_EQ(16016, DvSound::FirstSample(10, 30000, 1001));
    EXPECT_EQ(std::vector<int16_t>(tone.begin(), tone.begin() + heard.size()), heard);
    EXPECT_EQ(0, seen[0].start);
    EXPECT_EQ(seen[0].stop, seen[1].start);
}

TEST_F(DvPrintSound, FramesTheRendererSkippedStillHaveTheirSound) {
    DvSound sound(Feed(), 25, 1);
    // A print started at frame 3, whose pictures 5 to 7 and 9 came too late to be shown.
    for (const int frame : {3, 4, 8, 10, 11}) sound.Deliver(frame);
    sound.End();
    ASSERT_TRUE(graph.WaitForSamples(9));
    const std::vector<int16_t> heard = Heard();
    ASSERT_EQ(9 * 1920 * 2u, heard.size()) << "each of frames 3 to 11";
    EXPECT_EQ(std::vector<int16_t>(tone.begin() + 3 * 1920 * 2, tone.begin() + 12 * 1920 * 2), heard);
}

}  // namespace
}  // namespace converter
