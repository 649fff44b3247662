/*
 * Checks the plugin's reading and writing of wave files against sox and ffmpeg, which make the
 * files it reads and decode those it writes. Writing goes through CreateWave, Write and the
 * closing call; reading goes through a ReadingFile, which is false when the plugin refuses the
 * file. Refusals are also judged by the messages caught while a Messages object lives, so it is
 * made before the file is opened. Headers that the tools would not produce are made by changing
 * bytes of a good file.
 */
#include "callback/texts/common.h"
#include "libs/win/file.h"
#include "tests/plugins/audio/wave_device.h"

namespace {

media::ByteSpan BytesOf(const std::vector<int16_t>& samples) {
    return media::AsBytes(samples.data(), samples.size() * 2);
}

// The count is in samples per channel, so a stereo buffer holds twice as many values. The cast is
// there because the record's buffer is not const, and an answer of zero or less is a failure.
bool Write(void* writer, const void* samples, int count, const AudioFormatStruct& format) {
    WriteNextAudioSamplesStruct request{
        .SampleCount = count, .Buffer = const_cast<void*>(samples), .Format = format};
    return CALL_DEVICE(AVFILE_WriteNextAudioSamples, writer, &request) > 0;
}

TEST(WaveFiles, SoxReadsWhatWeWrite) {
    std::vector<int16_t> samples(2 * 48000);
    // The product wraps around in 16 bits, so neighbouring values differ widely and a lost or
    // swapped sample shows.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7919);
    const AudioFormatStruct format = MakePcmFormat(48000, 2);
    void* writer = CreateWave("take1", format);
    // Two uneven pieces must join without a gap: 1000 stereo samples are 2000 values, so the
    // second piece starts at index 2000.
    ASSERT_TRUE(Write(writer, samples.data(), 1000, format) && Write(writer, &samples[2000], 47000, format));
    // The refused close must leave the writer intact, as the next line still has to close it.
    EXPECT_FALSE(CALL_DEVICE(AVFILE_CloseReadingFile, writer)) << "a writer is no reader";
    ASSERT_TRUE(CALL_DEVICE(AVFILE_CloseFileForWrite, writer));

    // A header of 44 bytes and 48000 * 2 channels * 2 bytes of samples. The name was given without
    // an extension, and .wav was added.
    EXPECT_EQ(test::ReadBytes("take1.wav").size(), 192044U);
    EXPECT_EQ(test::Shell("soxi -r take1.wav; soxi -c take1.wav; sox take1.wav -t s16 back.raw"),
              "48000\n2\n");
    EXPECT_TRUE(test::Near(test::ReadBytes("back.raw"), BytesOf(samples)));
}

TEST(WaveFiles, ConvertsDepthInBothDirectionsOnWriting) {
    // Eight-bit samples are unsigned with silence at 128, so 192 becomes (192 - 128) * 256 =
    // 0x4000. All three values have an empty low byte and survive both directions exactly.
    const std::vector<int16_t> wide = {-32768, 0, 0x4000};
    const uint8_t narrow[] = {0, 128, 192};
    for (const int fileBits : {8, 16}) {
        void* writer = CreateWave("out.wav", MakePcmFormat(8000, 1, fileBits));
        ASSERT_TRUE(fileBits == 8 ? Write(writer, wide.data(), 3, MakePcmFormat(8000, 1, 16))
                                  : Write(writer, narrow, 3, MakePcmFormat(8000, 1, 8)));
        ASSERT_TRUE(CALL_DEVICE(AVFILE_CloseFileForWrite, writer));
        EXPECT_EQ(test::DecodeSamples("out.wav"), wide) << fileBits;
    }
}

TEST(WaveFiles, ReadsOtherProgramsFilesExactly) {
    // The fourth file goes through a pipe, where ffmpeg cannot go back to fill in the sizes in the
    // header; the reader has to cope with that.
    for (const char* make :
         {"sox -V1 -n -r 44100 -c 2 -b 16 in.wav synth 0.1 sine 440 sine 700",
          "sox -V1 -n -r 11025 -c 1 -b 8 in.wav synth 0.1 sine 440",
          "ffmpeg -v error -y -f lavfi -i sine=d=0.1 -ac 2 in.wav",
          "ffmpeg -v error -f lavfi -i sine=d=0.1 -c:a pcm_u8 -f wav - | cat >in.wav",
          // These three have the extensible header.
          "sox -V1 -n -r 48000 -c 4 -b 16 in.wav synth 0.1 sine 440 sine 500 sine 600 sine 700",
          "ffmpeg -v error -y -f lavfi -i sine=d=0.1 -ac 6 in.wav",
          "ffmpeg -v error -y -f lavfi -i sine=d=0.1 -ar 96000 in.wav"}) {
        test::Shell(make);
        const std::vector<int16_t> expected = test::DecodeSamples("in.wav");
        const test::ReadingFile file(kAudioDevice, "in");
        ASSERT_TRUE(file) << make;
        // The last format offered is the 16-bit one, also for files of 8 bits, and so compares
        // with what sox decodes.
        const AudioFormatStruct& wide = file.info.AudioFormats[file.info.AudioFormatCount - 1];
        EXPECT_TRUE(test::Near(file.ReadSamples(0, file.info.SampleCount, wide), BytesOf(expected))) << make;
    }
}

TEST(WaveFiles, ReadsSilenceBeyondTheEndAndNothingBeyondTheBuffer) {
    test::Shell("printf '\\x10\\x20' | sox -t u8 -r 8000 -c 1 - in.wav");
    const test::ReadingFile file(kAudioDevice, "in.wav");
    const AudioFormatStruct narrow = MakePcmFormat(8000, 1, 8);
    // The file holds two samples, 0x10 and 0x20. Reading three from index 1 gives the second and
    // then silence, which is 128 in 8 bits and 0 in 16.
    EXPECT_EQ(file.ReadSamples(1, 3, narrow), (media::Bytes{0x20, 128, 128}));
    EXPECT_EQ(file.ReadSamples(900, 1, MakePcmFormat(8000, 1)), (media::Bytes{0, 0}));
    EXPECT_TRUE(file.ReadSamples(-1, 2, narrow).empty());

    // Two 16-bit samples need four bytes, but a BlockAlign of 1 speaks of two. The read has to
    // fail rather than write past them.
    AudioFormatStruct wideInANarrowBuffer = MakePcmFormat(8000, 1);
    wideInANarrowBuffer.BlockAlign = 1;
    EXPECT_TRUE(file.ReadSamples(0, 2, wideInANarrowBuffer).empty());
}

TEST(WaveFiles, RefusesWhatIsNotPlainPcm) {
    const test::Messages messages;
    // The third has the plain header, so it is refused for its depth alone.
    for (const char* encoding : {"-e float -b 32", "-b 24", "-t wavpcm -b 24", "-c 4 -e float -b 32"}) {
        test::Shell(std::string("sox -V1 -n ") + encoding + " in.wav synth 0.01 sine 440");
        EXPECT_FALSE(test::ReadingFile(kAudioDevice, "in.wav")) << encoding;
    }
    EXPECT_EQ(messages.Count(Text::WaveIsNotPlainPcm), 4);

    test::Shell("sox -V1 -n -b 16 in.wav synth 0.01 sine 440");
    media::Bytes noChannels = test::ReadBytes("in.wav");
    // Byte 22 is the low byte of the channel count; the high byte is already zero, which makes the
    // count zero.
    noChannels[22] = 0;
    test::WriteBytes("in.wav", noChannels);
    EXPECT_FALSE(test::ReadingFile(kAudioDevice, "in.wav"));
}

TEST(WaveFiles, RefusesAFormatThatDisagreesWithItselfOrHasMoreChannelsThanCanBeMixed) {
    // The wavpcm type forces the plain header, which puts the channel count at byte 22 and the
    // block size at byte 32.
    test::Shell("sox -V1 -n -c 2 -b 16 -t wavpcm in.wav synth 0.01 sine 440");
    const media::Bytes plain = test::ReadBytes("in.wav");
    struct Case {
        int channels, blockAlign;
        TextId refusal;
    };
    // With 16 bits the block size must be twice the channel count. That is checked before the
    // number of channels: 2049 channels with a block of 4 are called misaligned, and with 4098 too
    // many. Eight channels are the most that pass.
    const Case cases[] = {
        {2, 3, Text::WaveIsMisaligned},
        {2, 2, Text::WaveIsMisaligned},
        {2049, 4, Text::WaveIsMisaligned},
        {9, 18, Text::WaveHasTooManyChannels},
        {17, 34, Text::WaveHasTooManyChannels},
        {2049, 4098, Text::WaveHasTooManyChannels},
        {8, 16, Text::None},
    };
    // The variable does not get in the way of test::, since a name before :: is looked up only
    // among namespaces and types.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.channels);
        media::Bytes bytes = plain;
        // Both fields are little-endian: 2049 is 0x0801 and is stored as 0x01, 0x08.
        bytes[22] = static_cast<uint8_t>(test.channels);
        bytes[23] = static_cast<uint8_t>(test.channels >> 8);
        bytes[32] = static_cast<uint8_t>(test.blockAlign);
        bytes[33] = static_cast<uint8_t>(test.blockAlign >> 8);
        test::WriteBytes("odd.wav", bytes);
        // Made anew for each case, so the counts below are this case's alone.
        const test::Messages messages;
        const test::ReadingFile file(kAudioDevice, "odd.wav");
        EXPECT_EQ(bool(file), test.refusal == Text::None);
        if (test.refusal == Text::None) continue;
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(test.refusal), 1);
        EXPECT_NE(messages.Texts()[0].find("odd.wav"), std::string::npos) << messages.Texts()[0];
    }
}

TEST(WaveFiles, KeepsAnOldFileUntilItMayGoAndLeavesNoEmptyOne) {
    test::WriteBytes("old.wav", media::AsBytes("precious"));
    // An empty format is refused before the old file is touched, which the comparison below
    // confirms for both refusals.
    EXPECT_FALSE(CreateWave("old.wav", AudioFormatStruct{}));
    const test::Messages answerNo(IDNO);
    EXPECT_FALSE(CreateWave("old.wav", MakePcmFormat(8000, 1), OpenWriteFlag::kAskBeforeOverwrite));
    EXPECT_EQ(answerNo.Count(Text::OverwriteFile), 1);
    EXPECT_EQ(media::AsText(test::ReadBytes("old.wav")), "precious");

    // Closing a writer that got no samples succeeds and takes its file away.
    EXPECT_TRUE(CALL_DEVICE(AVFILE_CloseFileForWrite, CreateWave("empty.wav", MakePcmFormat(8000, 1))));
    EXPECT_FALSE(win::FileExists("empty.wav"));
}

TEST(WaveFiles, AFullDiskFailsTheWrite) {
    test::Shell("ln -s /dev/full full.wav");
    const AudioFormatStruct format = MakePcmFormat(8000, 1);
    void* writer = CreateWave("full.wav", format);
    ASSERT_TRUE(writer);
    const int16_t sample = 1;
    // The failure has to show in the write itself, even for a single sample, and not first on
    // closing.
    EXPECT_FALSE(Write(writer, &sample, 1, format));
    CALL_DEVICE(AVFILE_CloseFileForWrite, writer);
}

TEST(WaveDevice, RefusesTooSmallARecord) {
    InterfaceInfoStruct info{.Size = sizeof info - 1};
    // One byte short is enough to be refused, and both queries must refuse it.
    EXPECT_FALSE(CALL_DEVICE(AVFILE_QueryInterfacePlaying, &info) ||
                 CALL_DEVICE(AVFILE_QueryInterfaceReading, &info));
    info.Size = sizeof info;
    ASSERT_TRUE(CALL_DEVICE(AVFILE_QueryInterfacePlaying, &info));
    EXPECT_STREQ(info.DeviceName, "Wave Audio Device");
}

}  // namespace
