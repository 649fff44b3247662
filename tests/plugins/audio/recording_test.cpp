/*
 * Records a tone back through the sound server and has sox measure the file. A player started in
 * SetUp feeds the desk's output for as long as the test runs; Start opens the recording, gives it
 * a wave writer and sets it going once the tone arrives. The tests then poll until the recording
 * leaves its running state, and Finish detaches the writer before closing it, so that the file is
 * complete when sox reads it.
 */
#include "tests/plugins/audio/wave_device.h"

namespace {

constexpr int kRate = 48000;

// A 1000 Hz tone sounds into the desk's output, which its input hears.
class Recording : public testing::Test {
protected:
    // The tone lasts 120 seconds so that it outlives a test. The player goes to the background
    // with its output discarded, and what the shell prints is its process id, which TearDown needs
    // to end it.
    void SetUp() override {
        player = test::Shell(
            "sox -V1 -n -r 48000 -c 2 -b 16 tone.wav synth 120 sine 1000 vol 0.5;"
            "paplay tone.wav >/dev/null 2>&1 & echo $!");
    }

    void TearDown() override {
        EXPECT_TRUE(CALL_DEVICE(AVFILE_CloseRecording, recording));
        test::Shell("kill " + player);
    }

    // Opens, adds the file, waits until the meter shows the tone, and starts.
    void Start(const char* name, int sampleLimit, double correctionPercent = 0) {
        OwnedAudioFormat format = MakePcmFormat(kRate, 2);
        // The correction travels in a 32-byte record behind the format: 16 zero bytes, the
        // percentage as a double at offset 16, and 8 zero bytes. Only the format the recording is
        // opened with carries it; the writer gets a plain one.
        if (correctionPercent != 0) {
            media::ByteWriter calibration;
            calibration.Zeros(16);
            calibration.F64(correctionPercent);
            calibration.Zeros(8);
            AttachExtra(format, calibration.View());
        }
        OpenRecordingStruct request{.Flags = RecordFlag::kAudio, .AudioFormat = format};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_OpenRecording, &recording, &request));
        writer = CreateWave(name, MakePcmFormat(kRate, 2), OpenWriteFlag::kRealTime);
        AddRecordingFileStruct file{.Flags = RecordFlag::kAudio,
                                    .SampleLimit = sampleLimit,
                                    .WriterModule = test::LoadPlugin(kAudioDevice),
                                    .WriterHandle = writer};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_AddRecordingFile, recording, &file));
        MeterReading meter;
        // The meter works on an open recording before it is queued or started. Waiting for the
        // left peak keeps the silence before the player is heard out of the file, where it would
        // spoil the pitch.
        ASSERT_TRUE(test::WaitUntil([&] {
            return CALL_DEVICE(AVFILE_GetVUMeterRecording, recording, &meter.record) && meter.peaks[0] > 180;
        }));
        EXPECT_EQ(Poll(), kPositionStopped);
        ASSERT_TRUE(CALL_DEVICE(AVFILE_QueueRecording, recording) &&
                    CALL_DEVICE(AVFILE_StartRecording, recording));
    }

    // Also refreshes position, so position.Position is as old as the last call.
    int Poll() { return CALL_DEVICE(AVFILE_GetPositionRecording, recording, &position); }

    // The recording has to let go of the writer before the writer's handle is closed. No test
    // stops a running recording first, so the removal is what ends it.
    void Finish() {
        RemoveRecordingFileStruct file;
        EXPECT_TRUE(CALL_DEVICE(AVFILE_RemoveRecordingFile, recording, &file));
        EXPECT_TRUE(CALL_DEVICE(AVFILE_CloseFileForWrite, writer));
    }

    // The strongest frequency, as sox finds it.
    static double Pitch() {
        // Takes the left channel's first 16384 samples at a rate of 4096, which still holds tones
        // up to 2048 Hz. The stat effect prints to stderr, hence 2>&1; grep keeps its pairs of
        // frequency and strength, sort puts the strongest last, and stod reads the frequency in
        // front.
        return std::stod(
            test::Shell("sox take.wav -n remix 1 trim 0 16384s rate 4096 stat -freq 2>&1 | "
                        "grep -E '^[0-9.]+ +[0-9.]+$' | sort -k2 -g | tail -n 1"));
    }

    std::string player;
    void* recording = nullptr;
    void* writer = nullptr;
    GetPositionStruct position;
};

TEST_F(Recording, WritesTheInputUpToTheLimit) {
    ASSERT_NO_FATAL_FAILURE(Start("take.wav", kRate));
    // Poll answers 1 while the recording runs.
    ASSERT_TRUE(test::WaitUntil([&] { return Poll() != 1; }));
    EXPECT_EQ(Poll(), kPositionPastEnd);
    Finish();
    EXPECT_EQ(test::Shell("soxi -s take.wav"), "48000\n");
    EXPECT_NEAR(Pitch(), 1000, 3);
}

// Five percent more samples for the same sound lower its pitch: 1000 / 1.05 is about 952 Hz, far
// enough from 1000 that the tolerance of 3 cannot hide a missing correction.
TEST_F(Recording, DriftCorrectionStretchesTheSound) {
    ASSERT_NO_FATAL_FAILURE(Start("take.wav", kRate, 5));
    ASSERT_TRUE(test::WaitUntil([&] { return Poll() != 1; }));
    Finish();
    EXPECT_NEAR(Pitch(), 1000 / 1.05, 3);
}

TEST_F(Recording, StopKeepsTheLastPartOfABlock) {
    ASSERT_NO_FATAL_FAILURE(Start("take.wav", 0));
    // No limit is reached here; the first position above zero shows that a block has been taken
    // in.
    ASSERT_TRUE(test::WaitUntil([&] { return Poll() != 1 || position.Position > 0; }));
    const int wholeBlocks = position.Position;
    std::ignore = test::WaitUntil([] { return false; }, 100);  // less than a block
    Finish();
    // The file must hold more than the position last polled, so the unfinished block has to be
    // written on removal too.
    EXPECT_GT(std::stoi(test::Shell("soxi -s take.wav")), wholeBlocks);
}

// Every write to /dev/full fails for want of space, though opening it succeeds. The recording must
// then end by itself as stopped, not as past its end, which leaves nothing for StopRecording to
// stop.
TEST_F(Recording, AFailedWriteEndsIt) {
    test::Shell("ln -s /dev/full full.wav");
    ASSERT_NO_FATAL_FAILURE(Start("full.wav", 0));
    ASSERT_TRUE(test::WaitUntil([&] { return Poll() != 1; }));
    EXPECT_EQ(Poll(), kPositionStopped);
    EXPECT_FALSE(CALL_DEVICE(AVFILE_StopRecording, recording));
}

}  // namespace
