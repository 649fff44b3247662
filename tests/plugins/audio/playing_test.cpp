#include <algorithm>
#include <list>

#include "callback/include/sound_tap.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/plugins/audio/wave_device.h"

namespace {

constexpr int kRate = 48000;

// What was heard between the first and the last sound.
std::vector<int16_t> Trimmed(std::vector<int16_t> heard) {
    while (!heard.empty() && heard.back() == 0) heard.pop_back();
    heard.erase(heard.begin(), std::ranges::find_if(heard, [](int16_t sample) { return sample != 0; }));
    return heard;
}

// Under load the sound server plays silence while its client falls behind, and the rest of the sound after
// it. The tones that this is used on never fall silent, so every silent frame in them is the server's.
std::vector<int16_t> WithoutSilentFrames(std::vector<int16_t> heard) {
    std::vector<int16_t> sounding;
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
        if (heard[i] != 0 || heard[i + 1] != 0) sounding.insert(sounding.end(), {heard[i], heard[i + 1]});
    }
    return sounding;
}

class Playing : public testing::Test {
protected:
    void SetUp() override {
        OpenPlaylistStruct request{.AudioFormat = &format};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_OpenPlaylist, &playlist, &request));
    }

    void TearDown() override { EXPECT_TRUE(CALL_DEVICE(AVFILE_ClosePlaylist, playlist)); }

    // Makes a one-second file with sox and puts it at a second of the playlist. Answers its samples.
    std::vector<int16_t> Add(int second, const std::string& sound) {
        const std::string name = media::Format("%d.wav", second);
        test::Shell("sox -V1 -D -n -r 48000 -c 2 -b 16 " + name + " synth 1 " + sound);
        Clip& clip = clips.emplace_back(name);
        clip.node = {.Module = clip.file.module,
                     .Instance = clip.file.handle,
                     .DeviceID = "",
                     .Length = kRate,
                     .End = kRate};
        clip.segment = {.Tree = &clip.node, .Start = second * kRate, .Length = kRate};
        EXPECT_TRUE(CALL_DEVICE(AVFILE_AddSegmentToPlaylist, playlist, &clip.segment));
        return test::DecodeSamples(name);
    }

    bool Queue(int start, int length, uint32_t flags = 0) {
        QueuePlayingStruct range{.Flags = flags, .Start = start, .Length = length};
        return CALL_DEVICE(AVFILE_QueuePlaying, playlist, &range);
    }

    int Poll() { return CALL_DEVICE(AVFILE_GetPositionPlaying, playlist, &position); }

    struct Clip {
        explicit Clip(const std::string& name) : file(kAudioDevice, name) {}

        test::ReadingFile file;
        PlaylistNode node;
        AddSegmentToPlaylistStruct segment;
    };

    AudioFormatStruct format = MakePcmFormat(kRate, 2);
    void* playlist = nullptr;
    std::list<Clip> clips;
    GetPositionStruct position;
};

TEST_F(Playing, AdjoiningSegmentsAreHeardInOrderWithoutASeam) {
    // Lifted off zero: a lost, repeated or silenced sample at the seam shows whatever the server did.
    const std::vector<int16_t> second = Add(1, "sine 1000 0 25 vol 0.4 dcshift 0.5");
    std::vector<int16_t> expected = Add(0, "sine 440 0 25 vol 0.4 dcshift 0.5");
    expected.insert(expected.end(), second.begin(), second.end());

    test::SoundRecorder recorder;
    EXPECT_EQ(Poll(), kPositionStopped);
    ASSERT_TRUE(Queue(0, 10 * kRate));
    EXPECT_FALSE(Queue(0, kRate)) << "one range at a time";
    ASSERT_TRUE(CALL_DEVICE(AVFILE_StartPlaying, playlist));
    ASSERT_TRUE(test::WaitUntil([&] { return Poll() != 1; }));
    EXPECT_EQ(Poll(), kPositionPastEnd);
    EXPECT_EQ(position.Position, 2 * kRate);

    EXPECT_TRUE(test::Near(WithoutSilentFrames(recorder.Stop()), expected, 1));
    EXPECT_TRUE(CALL_DEVICE(AVFILE_StopPlaying, playlist));
}

TEST_F(Playing, APrintHandsWhatItQueuesToTheSoundTap) {
    const std::vector<int16_t> tone = Add(0, "sine 440 vol 0.4");
    std::vector<int16_t> taken(kRate / 2 * 2);
    ASSERT_TRUE(Queue(0, kRate));
    EXPECT_EQ(0, SoundTapTake(0, taken.data(), kRate / 2)) << "plain playback";
    EXPECT_TRUE(CALL_DEVICE(AVFILE_StopPlaying, playlist));

    // A playlist opened for printing, or a print's queue on one that was not reopened for it.
    struct Print {
        uint32_t openFlags, queueFlags;
    };
    for (const Print print :
         {Print{OpenPlaylistFlag::kPrintToTape, 0}, Print{0, QueueFlag::kToTape | QueueFlag::kAudio}}) {
        SCOPED_TRACE(print.openFlags);
        ASSERT_TRUE(CALL_DEVICE(AVFILE_ClosePlaylist, playlist));
        OpenPlaylistStruct request{.Flags = print.openFlags, .AudioFormat = &format};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_OpenPlaylist, &playlist, &request));
        ASSERT_TRUE(CALL_DEVICE(AVFILE_AddSegmentToPlaylist, playlist, &clips.front().segment));
        ASSERT_TRUE(Queue(0, kRate, print.queueFlags));
        // What is queued is in the tap before it is heard.
        EXPECT_EQ(kRate / 2, SoundTapTake(0, taken.data(), kRate / 2));
        EXPECT_TRUE(test::Near(taken, std::vector<int16_t>(tone.begin(), tone.begin() + kRate), 1));
        EXPECT_TRUE(CALL_DEVICE(AVFILE_StopPlaying, playlist));
        EXPECT_EQ(0, SoundTapTake(0, taken.data(), 100)) << "the run is over";
    }
}

TEST_F(Playing, OnlyWholeSegmentsAreCleared) {
    Add(0, "sine 440");
    for (const int length : {kRate - 1, kRate}) {
        ClearSegmentFromPlaylistStruct range{.Length = length};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_ClearSegmentFromPlaylist, playlist, &range));
        EXPECT_EQ(Queue(0, kRate), length < kRate);
        CALL_DEVICE(AVFILE_StopPlaying, playlist);
    }
}

TEST_F(Playing, TheMeterShowsTheLevelAndNegativeClipping) {
    // Silence on the right. On the left a wave that is at the negative limit half of the time: -3 dB, which
    // the headroom brings to the meter's 0 dB.
    Add(0, "square 100 vol 0.5 dcshift -0.5 remix 1 0");
    ASSERT_TRUE(Queue(0, kRate));
    MeterReading meter;
    EXPECT_FALSE(CALL_DEVICE(AVFILE_GetVUMeterPlaying, playlist, &meter.record)) << "not started";
    ASSERT_TRUE(CALL_DEVICE(AVFILE_StartPlaying, playlist));
    ASSERT_TRUE(CALL_DEVICE(AVFILE_GetVUMeterPlaying, playlist, &meter.record));
    EXPECT_EQ(meter.record.Clipped, 1);
    EXPECT_NEAR(meter.levels[0], 204, 2);
    EXPECT_LE(meter.levels[1], 3);
}

TEST_F(Playing, ScrubbingIsHeardAndGivesWayToPlayback) {
    const std::vector<int16_t> tone = Add(0, "sine 440 0 25 vol 0.5");
    test::SoundRecorder recorder;
    PlayaudioStruct piece{
        .Samples = tone.data(), .SampleCount = kRate / 5, .Format = MakePcmFormat(44100, 2)};
    EXPECT_FALSE(CALL_DEVICE(AVFILE_PlayAudioFromBuffer, playlist, &piece));
    piece.Format = format;
    ASSERT_TRUE(CALL_DEVICE(AVFILE_PlayAudioFromBuffer, playlist, &piece));
    ASSERT_TRUE(test::WaitUntil([&] { return !Trimmed(recorder.Heard()).empty(); }));
    EXPECT_NEAR(test::ToneLevel(WithoutSilentFrames(recorder.Stop()), 2, kRate, 440), 0.5, 0.05);
    EXPECT_TRUE(Queue(0, kRate));
}

// Runs again in a child process that has no sound server to talk to. Each key and click plays a piece, so
// the user hears once that there is no sound, not once for each.
TEST_F(Playing, WithoutASoundDeviceSaysSoOnce) {
    if (GetEnvironmentVariableA("CORVEL_TEST_NO_SOUND", nullptr, 0) == 0) {
        test::Shell("CORVEL_TEST_NO_SOUND=1 PULSE_SERVER=unix:/nowhere \"$WINELOADER\" '" +
                    win::ModulePath() + "' --gtest_filter=Playing.WithoutASoundDeviceSaysSoOnce");
        return;
    }
    const std::vector<int16_t> tone = Add(0, "sine 440");
    const test::Messages messages;
    EXPECT_FALSE(Queue(0, kRate));
    PlayaudioStruct piece{.Samples = tone.data(), .SampleCount = 100, .Format = format};
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(CALL_DEVICE(AVFILE_PlayAudioFromBuffer, playlist, &piece));
    EXPECT_FALSE(Queue(0, kRate));
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Count(Text::SoundIsOff), 1);
}

}  // namespace
