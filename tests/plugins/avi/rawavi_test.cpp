/*
 * Writes and reads uncompressed AVI files with one plugin and lets ffmpeg make, decode or judge
 * files on the other side, so that errors shared by the plugin's two halves come to light. Later
 * tests copy an intact file's bytes, change single words at offsets fixed by the AVI structures,
 * and write the result to disk. The reader must be opened after that, and it is expected either to
 * deliver the frames in their places or to refuse.
 */
#include "callback/texts/common.h"
#include "libs/media/avi_video.h"
#include "libs/media/odml_writer.h"
#include "libs/win/file.h"
#include "tests/plugins/avi/avi_fixtures.h"
#include "tests/support/avi_builder.h"

namespace test {
namespace {

constexpr char kPlugin[] = "rawavi.vxf";

struct Clip {
    RawLayout layout;
    int width, height;
    const char* encoding;  // with which ffmpeg writes such a file
};
// A width of 35 gives RGB24 rows of 105 bytes, which AVI pads to 108, so a wrong stride shows. The
// 4:2:2 layouts share colour between two pixels and take 36 here; their odd widths have a test of
// their own.
constexpr Clip kClips[] = {
    {kRgb24, 35, 17, "-pix_fmt bgr24"},
    {kRgb24, 35, 17, "-pix_fmt bgr24 -flipped_raw_rgb 1"},
    {kRgb16, 35, 17, "-pix_fmt rgb555le"},
    {kRgba, 35, 17, "-pix_fmt bgra"},
    {kYuy2, 36, 17, "-pix_fmt yuyv422"},
    {kUyvy, 36, 17, "-pix_fmt uyvy422"},
    {kYv12, 35, 17, "-pix_fmt yuv420p -vtag YV12"},
};

// Both sides get the same format, so no conversion takes part. The writer is a temporary and ends
// with the statement, before the caller reads the file.
void WriteClip(const char* name, const RawLayout& layout, int width, int height, const Frames& frames) {
    const ImageFormatStruct format = VideoFormat(layout.guid, width, height);
    EXPECT_TRUE(WritingFile(kPlugin, name, format).WriteAll(format, frames));
}

// Every other row of a picture, from `first`.
Bytes FieldOf(const Bytes& picture, int height, int first) {
    // Needs rows of equal length: a 34 x 14 picture in YUY2 has 952 bytes, 68 for each row.
    const size_t rowBytes = picture.size() / height;
    Bytes field;
    for (int y = first; y < height; y += 2)
        field.insert(field.end(), &picture[y * rowBytes], &picture[y * rowBytes] + rowBytes);
    return field;
}

TEST(RawAvi, ReadsWhatFfmpegWrites) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.encoding);
        Ffmpeg(Pattern(clip.width, clip.height, 3) + " -c:v rawvideo " + clip.encoding + " theirs.avi");
        const Frames expected = Decode("-i theirs.avi", clip.layout, 3);
        const ReadingFile file(kPlugin, "theirs.avi");
        ASSERT_TRUE(file);
        EXPECT_EQ(file.info.FrameCount, 3);
        EXPECT_EQ(file.info.ImageFormatCount, 8);
        EXPECT_STREQ(file.info.ImageFormats[0].Guid, clip.layout.guid);
        // Starting with the last frame shows that a read does not depend on the ones before it.
        for (const int i : {2, 0, 1}) EXPECT_TRUE(Near(Read(file, i, clip.layout.guid), expected[i]));
        for (const ImageFormatStruct& format : FormatList(file.info.ImageFormats, 8)) {
            EXPECT_FALSE(file.ReadFrame(0, format).empty()) << format.Description;
        }
    }
}

TEST(RawAvi, FfmpegReadsWhatItWrites) {
    for (const Clip& clip : kClips) {
        SCOPED_TRACE(clip.encoding);
        const Frames frames = Decode(Pattern(clip.width, clip.height, 3), clip.layout, 3);
        WriteClip("ours", clip.layout, clip.width, clip.height, frames);
        EXPECT_EQ(Decode("-i ours.avi", clip.layout, 3), frames);
    }
}

TEST(RawAvi, OddWidthsOf422KeepTheirRowsInLine) {
    Ffmpeg(Pattern(35, 17, 1) + " -c:v rawvideo -pix_fmt yuyv422 theirs.avi");
    const Bytes picture = Read(ReadingFile(kPlugin, "theirs.avi"), 0, kRgba.guid);
    // A 35-pixel row takes 18 whole pairs, 72 bytes and not 70. Two bytes lost per row would shear
    // the picture and spoil the match, while the conversions to RGB and back cost little enough to
    // stay above 33 dB.
    ASSERT_TRUE(WritingFile(kPlugin, "ours", VideoFormat(kYuy2.guid, 35, 17))
                    .Write(VideoFormat(kRgba.guid, 35, 17), picture));
    EXPECT_GT(Psnr(Decode("-i ours.avi", kYuy2, 1)[0], Decode("-i theirs.avi", kYuy2, 1)[0]), 33);
}

TEST(RawAvi, AlphaSurvivesTheYuvLayoutsThatHaveIt) {
    Bytes picture = Decode(Texture(20, 10, 1), kRgba, 1)[0];
    // Alpha runs through 3, 7, 11 up to 255 and starts again, as the cast keeps the low byte, so a
    // constant or missing alpha cannot pass.
    for (size_t i = 3; i < picture.size(); i += 4) picture[i] = static_cast<uint8_t>(i);
    for (const char* guid : {FormatId::kYuva, FormatId::kUyva}) {
        ASSERT_TRUE(WritingFile(kPlugin, "a", VideoFormat(guid, 20, 10))
                        .Write(VideoFormat(kRgba.guid, 20, 10), picture));
        const ReadingFile file(kPlugin, "a.avi");
        EXPECT_FALSE(file.Offered(kRgba.guid).Flags & ImageFlag::kAlphaInvalid);
        EXPECT_TRUE(Near(Read(file, 0, kRgba.guid), picture, 2));
    }
}

TEST(RawAvi, StoresTheEarlierFieldFirstAndGivesFieldsBackInEveryLayout) {
    constexpr int kWidth = 34, kHeight = 14;
    for (const RawLayout& layout : {kYuy2, kRgb24}) {
        for (const int mode : {1, 2}) {
            SCOPED_TRACE(media::Format("%s, mode %d", layout.options, mode));
            const Bytes picture = Decode(Texture(kWidth, kHeight, 1), layout, 1)[0];
            const auto format = VideoFormat(layout.guid, kWidth, kHeight, ImageFlag::kInterleaved);
            ASSERT_TRUE(WritingFile(kPlugin, "fields", WithWords(format, {mode}))
                            .WriteAll(format, {picture, picture}));

            // Mode 2 starts with the top line, which is the last one of an RGB buffer.
            const int firstRow = (mode == 2) != FormatIsYUV(layout.guid);
            const Bytes first = FieldOf(picture, kHeight, firstRow),
                        second = FieldOf(picture, kHeight, !firstRow);
            Bytes stacked = first;
            stacked.insert(stacked.end(), second.begin(), second.end());
            // ffmpeg shows the rows as they lie in the file: the earlier field's seven, then the
            // later field's seven.
            EXPECT_TRUE(Near(Decode("-i fields.avi", layout, 2)[1], stacked));

            const ReadingFile file(kPlugin, "fields.avi");
            EXPECT_EQ(file.info.FrameCount, 2);
            EXPECT_EQ(file.info.Flags, mode == 2 ? 0x28u : 0x8u);
            EXPECT_TRUE(Near(Read(file, 1, layout.guid, ImageFlag::kInterleaved), picture));
            EXPECT_TRUE(Near(Read(file, 1, layout.guid, ImageFlag::kSingleField), first));
            EXPECT_TRUE(
                Near(Read(file, 1, layout.guid, ImageFlag::kSingleField | ImageFlag::kSecondField), second));
            // The stacked layout ends in a 32-bit word with a field's length, 476 for YUY2 (7 rows
            // of 68 bytes).
            stacked.resize(stacked.size() + 4);
            SetWord(stacked, 2 * first.size(), static_cast<uint32_t>(first.size()));
            EXPECT_TRUE(Near(Read(file, 1, layout.guid, ImageFlag::kStacked), stacked));
            EXPECT_TRUE(Read(file, 1, layout.guid, ImageFlag::kProgressive).empty());
        }
    }
}

TEST(RawAvi, InterleavedFramesSurviveAPlanarFile) {
    const Bytes picture = Decode(Texture(32, 46, 1), kRgba, 1)[0];
    // YV12 shares a colour sample between two lines, so each field needs its own samples or the
    // fields bleed into each other. Fields of 23 lines also leave a last line without a partner.
    ASSERT_TRUE(WritingFile(kPlugin, "planar", WithWords(VideoFormat(kYv12.guid, 32, 46), {2}))
                    .Write(VideoFormat(kRgba.guid, 32, 46, ImageFlag::kInterleaved), picture));
    EXPECT_TRUE(
        Near(Read(ReadingFile(kPlugin, "planar.avi"), 0, kRgba.guid, ImageFlag::kInterleaved), picture, 10));
}

TEST(RawAvi, VideoPropertiesAloneDoNotMakeFieldPairs) {
    Ffmpeg(Pattern(32, 16, 4) + " -vf setfield=tff -aspect 4:3 -c:v rawvideo -pix_fmt yuyv422 aspect.avi");
    Bytes bytes = ReadBytes("aspect.avi");
    // Past the 8-byte chunk header and eight words lies the number of fields per frame. It says 2
    // here, yet each chunk holds a whole frame, so the count must stay 4.
    ASSERT_EQ(WordAt(bytes, Find(bytes, "vprp") + 40), 2u);
    EXPECT_EQ(ReadingFile(kPlugin, "aspect.avi").info.FrameCount, 4);

    // The word is the stream's length in frames. Four indexed chunks for two frames mean two
    // chunks each, and that makes them field pairs.
    SetWord(bytes, Find(bytes, "strh") + 40, 2);  // a stream half as long as its index
    WriteBytes("pairs.avi", bytes);
    const ReadingFile pairs(kPlugin, "pairs.avi");
    EXPECT_EQ(pairs.info.FrameCount, 2);
    EXPECT_TRUE(pairs.info.Flags & FieldFlag::kFielded);
}

TEST(RawAvi, LongFilesContinueInFurtherParts) {
    const Frames frames = Decode(Texture(64, 48, 20), kYuy2, 20);
    {
        // The block ends the file object before the result is read back. Twenty frames of 6144
        // bytes are 122,880, so a limit of 40,000 gives at least four parts.
        win::File file = win::File::Create("parts.avi");
        const auto format = *media::AviBitmapFormat(media::PixelLayout::Yuy2, 64, 48);
        media::OdmlWriter writer(
            file, {.format = media::StoreBitmapFormat(format), .rate = 25, .partLimit = 40'000});
        for (const Bytes& frame : frames) ASSERT_TRUE(writer.WriteFrame(frame));
        ASSERT_TRUE(writer.Finish());
    }
    const Bytes bytes = ReadBytes("parts.avi");
    // AVIX stands 8 bytes into a part, so a first part of at most 40,000 bytes puts it at 40,008
    // or before. The next search starts behind that one and so needs a third part.
    EXPECT_LE(Find(bytes, "AVIX"), 40'008u);
    EXPECT_NE(Find(bytes, "AVIX", 60'000), std::string::npos);
    EXPECT_EQ(Decode("-i parts.avi", kYuy2, 20), frames);
    // At 25 frames per second 0.72 seconds is frame 18, so the seek has to land in a later part.
    EXPECT_TRUE(Near(Decode("-ss 0.72 -i parts.avi", kYuy2, 2)[0], frames[18]));

    const ReadingFile file(kPlugin, "parts.avi");
    ASSERT_EQ(file.info.FrameCount, 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Near(Read(file, i, kYuy2.guid), frames[i]));
}

TEST(RawAvi, OldIndexesMayBeAbsoluteAndHaveDroppedFrames) {
    Ffmpeg(Texture(16, 8, 4) + " -c:v rawvideo -pix_fmt yuyv422 plain.avi");
    const Frames frames = Decode("-i plain.avi", kYuy2, 4);
    Bytes bytes = ReadBytes("plain.avi");
    const size_t entries = Find(bytes, "idx1") + 8;
    // Turns offsets from the movi list into offsets from the start of the file. It runs before
    // entries are zeroed, as it would otherwise move the zeros, and it takes the index to be the
    // last thing in the file.
    for (size_t at = entries + 8; at < bytes.size(); at += 16) {
        SetWord(bytes, at, static_cast<uint32_t>(WordAt(bytes, at) + Find(bytes, "movi")));
    }
    // A dropped frame's entry names no chunk.
    for (const size_t dropped : {entries, entries + 2 * 16}) {
        SetWord(bytes, dropped + 8, 0);
        SetWord(bytes, dropped + 12, 0);
    }
    WriteBytes("dropped.avi", bytes);

    const ReadingFile file(kPlugin, "dropped.avi");
    // A dropped frame shows the one before it: 2 shows 1. Frame 0 has none before it and shows the
    // next one that exists.
    for (const auto& [asked, shown] : {std::pair{0, 1}, {1, 1}, {2, 1}, {3, 3}}) {
        EXPECT_TRUE(Near(Read(file, asked, kYuy2.guid), frames[shown]));
    }
}

// ffmpeg's count of the pictures that it can decode from a file; it warns of the damage as it goes, and
// counts none as "N/A".
int FfmpegFrameCount(const std::string& name) {
    // atoi makes 0 of "N/A", which is the count expected when the first frame is cut.
    return std::atoi(Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                           "stream=nb_read_frames -of csv=p=0 " +
                           name + " 2>/dev/null")
                         .c_str());
}

TEST(RawAvi, ReadsTheChunksThatAreThereWhenTheIndexDoesNotHoldThemOrIsCutOff) {
    Ffmpeg(Texture(16, 8, 5) + " -c:v rawvideo -pix_fmt yuyv422 theirs.avi");
    const Frames frames = Decode("-i theirs.avi", kYuy2, 5);
    WriteClip("ours", kYuy2, 16, 8, frames);
    const Bytes theirs = ReadBytes("theirs.avi"), ours = ReadBytes("ours.avi");
    // Old entries follow the 8-byte chunk header and have 16 bytes: code, flags, offset, length.
    // OpenDML entries follow a further 24 bytes of header and have 8: offset and length.
    const size_t oldEntries = Find(theirs, "idx1") + 8, newEntries = Find(ours, "ix00") + 8 + 24;
    // Searching from at + 1 steps past the match before, so frame 0 stops at the first picture
    // chunk after movi and frame 2 at the third.
    const auto frameChunk = [](const Bytes& file, int frame) {
        size_t at = Find(file, "movi");
        for (int i = 0; i <= frame; ++i) at = Find(file, "00dc", at + 1);
        return at;
    };
    // Takes the bytes by value, so each case starts from an intact file. A negative change wraps
    // to the right 32-bit word.
    const auto changed = [](Bytes bytes, size_t position, int change) {
        SetWord(bytes, position, WordAt(bytes, position) + change);
        return bytes;
    };
    const auto cut = [&](size_t size) { return Bytes(theirs.begin(), theirs.begin() + size); };
    struct Case {
        const char* what;
        Bytes bytes;
        int frameCount;
        bool cutOff = false;  // then ffmpeg judges the count
    };
    // A frame has 256 bytes and its chunk 264, so 200 bytes back lies within the frame before.
    // Adding 0x0F00 raises the second character of the code from 0 to ?, which is no digit. The
    // cuts leave only the frames whose chunks are whole: two when the third is cut after 100
    // bytes.
    const Case cases[] = {
        {"an old entry one byte off", changed(theirs, oldEntries + 16 + 8, 1), 5},
        {"an old entry inside the previous frame", changed(theirs, oldEntries + 2 * 16 + 8, -200), 5},
        {"an old entry one byte short", changed(theirs, oldEntries + 3 * 16 + 12, -1), 5},
        {"a frame 16 bytes longer than it is", changed(theirs, frameChunk(theirs, 1) + 4, 16), 5},
        {"an OpenDML frame 16 bytes longer than it is", changed(ours, frameChunk(ours, 3) + 4, 16), 5},
        {"an old entry whose code names no stream", changed(theirs, oldEntries + 2 * 16, 0x0F00), 5},
        {"an OpenDML entry one byte off", changed(ours, newEntries + 8, 1), 5},
        {"an OpenDML entry beyond its chunk", changed(ours, newEntries + 4, 1), 5},
        {"an OpenDML index longer than its chunk", changed(ours, newEntries - 24 + 4, 1000), 5},
        {"cut before the index", cut(oldEntries - 8), 5, true},
        {"cut inside the third frame", cut(frameChunk(theirs, 2) + 8 + 100), 2, true},
        {"cut inside the first frame", cut(frameChunk(theirs, 0) + 8 + 100), 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        WriteBytes("damaged.avi", test.bytes);
        if (test.cutOff) {
            EXPECT_EQ(FfmpegFrameCount("damaged.avi"), test.frameCount);
        }
        const ReadingFile file(kPlugin, "damaged.avi");
        // With no whole frame left, the open itself must fail.
        if (test.frameCount == 0) {
            EXPECT_FALSE(file);
            continue;
        }
        ASSERT_TRUE(file);
        EXPECT_EQ(file.info.FrameCount, test.frameCount);
        for (int i = 0; i < test.frameCount; ++i) EXPECT_EQ(Read(file, i, kYuy2.guid), frames[i]) << i;
    }
}

// Which chunks are pictures the index reading decides from all their evidence; the reader keeps every sample
// it is given in its place, whatever letters a damaged code shows.
TEST(RawAvi, APictureWhoseLettersAreDamagedKeepsItsPlace) {
    for (const auto index : {AviBuilder::Index::kOld, AviBuilder::Index::kNone}) {
        for (const char* letters : {"dC", "ds"}) {
            SCOPED_TRACE(letters);
            AviBuilder avi({.sampleRate = 0, .index = index});
            for (int i = 0; i < 6; ++i) avi.Picture();
            Bytes bytes = avi.Build();
            // Replaces the two letters after the stream number in the fourth picture's header. The
            // file is already built, so an old index keeps the intact code.
            std::copy_n(letters, 2, bytes.begin() + static_cast<ptrdiff_t>(avi.chunks[3].header + 2));
            WriteBytes("damaged.avi", bytes);
            const ReadingFile file(kPlugin, "damaged.avi");
            ASSERT_TRUE(file);
            EXPECT_EQ(file.info.FrameCount, 6);
            for (int i = 0; i < std::min(file.info.FrameCount, 6); ++i) {
                const Bytes got = Read(file, i, FormatId::kRgb24);
                // Frame 3 may come back itself or as a repeat of frame 2, but frames 4 and 5 must
                // not move up.
                EXPECT_TRUE(got == avi.frames[i] || (i == 3 && got == avi.frames[2])) << i;
            }
        }
    }
}

TEST(RawAvi, StatesTheRatesOfNtscExactly) {
    const Frames frames = Decode(Pattern(16, 8, 2), kYuy2, 2);
    // The fractional rates come in as millionths: 29.970026 must be stored as 30000/1001, and 28.5
    // must read back in lowest terms as 57/2.
    for (const auto& [rate, scale, stated] : {std::tuple{29'970'026, 1'000'000, "30000/1001"},
                                              {23'976'024, 1'000'000, "24000/1001"},
                                              {25, 1, "25/1"},
                                              {28'500'000, 1'000'000, "57/2"}}) {
        ImageFormatStruct format = VideoFormat(kYuy2.guid, 16, 8);
        format.Rate = rate;
        format.Scale = scale;
        ASSERT_TRUE(WritingFile(kPlugin, "rated", format).WriteAll(format, frames));
        EXPECT_EQ(Shell("ffprobe -v error -show_entries stream=r_frame_rate -of csv=p=0 rated.avi"),
                  std::string(stated) + "\n");
    }
}

TEST(RawAvi, ReadsRowsThatWereStoredWithoutPadding) {
    const Bytes picture = Decode(Pattern(35, 17, 1), kRgb24, 1)[0];
    const ImageFormatStruct format = VideoFormat(kRgb24.guid, 35, 17);
    // Stores the buffer as it is, 17 rows of 105 bytes or 1785 in all, where padded rows would
    // make 1836.
    ASSERT_TRUE(WritingFile(kPlugin, "tight", format).Write(format, picture, kWriteUnchanged));
    EXPECT_TRUE(Near(Read(ReadingFile(kPlugin, "tight.avi"), 0, kRgb24.guid), picture));
}

TEST(RawAvi, RefusesWhatItCannotDeliver) {
    Ffmpeg("-f lavfi -i sine=d=1 " + Pattern(16, 8, 2) +
           " -c:v rawvideo -pix_fmt yuyv422 -c:a pcm_s16le sound.avi");
    Ffmpeg(Pattern(16, 8, 2) + " -c:v rawvideo -pix_fmt pal8 palette.avi");
    for (const char* name : {"sound.avi", "palette.avi", "missing.avi"})
        EXPECT_FALSE(ReadingFile(kPlugin, name)) << name;

    const Frames frames = Decode(Pattern(16, 8, 3), kYuy2, 3);
    WriteClip("good", kYuy2, 16, 8, frames);
    const Bytes good = ReadBytes("good.avi");
    const size_t index = Find(good, "ix00") + 8;
    const auto damaged = [&](size_t position, uint32_t word) {
        Bytes bytes = good;
        SetWord(bytes, position, word);
        WriteBytes("damaged.avi", bytes);
        return "damaged.avi";
    };
    EXPECT_FALSE(ReadingFile(kPlugin, damaged(Find(good, "avih") + 40, 0))) << "no width";

    // The first entry's length, 16 x 8 x 2 = 256, shares its word with the key frame flag. A
    // reader that did not mask the flag would take the word for an enormous length.
    const ReadingFile file(kPlugin, damaged(index + 28, 256 | media::avi::kNotKeyFrame));
    EXPECT_TRUE(Near(Read(file, 0, kYuy2.guid), frames[0]));
    EXPECT_TRUE(Read(file, 3, kYuy2.guid).empty());
    EXPECT_TRUE(Read(file, -1, kYuy2.guid).empty());
    ImageFormatStruct tooSmall = file.Offered(kRgba.guid);
    tooSmall.ImageSize = 16 * 8 * 4 - 1;
    EXPECT_TRUE(file.ReadFrame(0, tooSmall).empty());
}

TEST(RawAvi, KeepsTapeNameAndTimecode) {
    // 60.06 seconds at 30000/1001 are 1800 frames. Drop-frame counting skips the numbers 00 and 01
    // at the start of this minute, which gives 00:01:00;02.
    OpenFileForWriteStruct request{
        .Flags = OpenWriteFlag::kDropFrame, .TapeName = "Reel 7", .StartMs = 60'060};
    request.ImageFormat = VideoFormat(kYuy2.guid, 4, 2);
    request.ImageFormat.Rate = 30'000;
    request.ImageFormat.Scale = 1001;
    ASSERT_TRUE(WritingFile(kPlugin, "tape", request).WriteAll(request.ImageFormat, Frames(3, Bytes(16))));
    EXPECT_NE(Find(ReadBytes("tape.avi"), "00:01:00;02"), std::string::npos);

    const ReadingFile file(kPlugin, "tape.avi");
    EXPECT_STREQ(file.info.TapeName, "Reel 7");
    EXPECT_EQ(file.info.Flags, ReadingFlag::kDropFrame);
    EXPECT_EQ(file.info.StartMs, 60'060);
    // Three frames last 100.1 ms, so the end is 100 ms after the start.
    EXPECT_EQ(file.info.EndMs, 60'160);
}

TEST(RawAvi, PassesOnFramesOfAnotherCodec) {
    Ffmpeg(Pattern(720, 576, 1) + " -r 25 -pix_fmt yuv420p -c:v dvvideo -f rawvideo frame.dv");
    {
        // The file is opened as YUY2 and takes a DV frame all the same, but the same bytes marked
        // as interleaved are refused.
        const WritingFile file(kPlugin, "dv", VideoFormat(kYuy2.guid, 720, 576));
        ASSERT_TRUE(file.Write(VideoFormat(FormatId::kDv, 720, 576), ReadBytes("frame.dv")));
        EXPECT_FALSE(
            file.Write(VideoFormat(FormatId::kDv, 720, 576, ImageFlag::kInterleaved), ReadBytes("frame.dv")));
    }
    EXPECT_TRUE(Near(Decode("-i dv.avi", kYuy2, 1)[0], Decode("-i frame.dv", kYuy2, 1)[0]));
}

TEST(RawAvi, ARefusedOpenSparesTheOldFileAndAFrameOfAnotherSizeIsRefused) {
    const Bytes old = {1, 2, 3};
    WriteBytes("old.avi", old);
    const ImageFormatStruct format = VideoFormat(kYuy2.guid, 4, 2);
    EXPECT_FALSE(WritingFile(kPlugin, "old", VideoFormat(FormatId::kYuy2Stride, 4, 2)));
    // Message boxes get the answer No from here on. The open above fails for its layout, the next
    // one for the answer, and neither may have emptied the old file.
    const Messages messages(IDNO);
    EXPECT_FALSE(
        WritingFile(kPlugin, "old", {.Flags = OpenWriteFlag::kAskBeforeOverwrite, .ImageFormat = format}));
    EXPECT_EQ(messages.Count(Text::OverwriteFile), 1);
    EXPECT_EQ(ReadBytes("old.avi"), old);

    const WritingFile file(kPlugin, "old", format);
    EXPECT_TRUE(file.Write(format, Bytes(16)));
    // A 2 x 4 picture also has 16 bytes, so the byte count alone does not show the difference.
    EXPECT_FALSE(file.Write(VideoFormat(kYuy2.guid, 2, 4), Bytes(16)));
    EXPECT_FALSE(file.Write(format, Bytes(15)));
}

TEST(RawAvi, AFullDiskFailsTheWriteAndTheClose) {
    // /dev/full opens normally and fails writes for lack of space. Close has to report the failure
    // too, so that a caller who checks only the close still learns of it.
    Shell("ln -s /dev/full full.avi");
    const ImageFormatStruct format = VideoFormat(kYuy2.guid, 4, 2);
    WritingFile file(kPlugin, "full.avi", format);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file.Write(format, Bytes(16)));
    EXPECT_FALSE(file.Close());
}

}  // namespace
}  // namespace test
