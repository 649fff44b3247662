// Naming, counting, caching and overwriting.
#include "callback/include/frame_cache.h"
#include "libs/media/sequence_name.h"
#include "tests/plugins/sequences/sequence_fixtures.h"

namespace test {
namespace {

const Module kNumbering[] = {kTga, kSgi, kCineon, kDpx, kRaw};  // BMP has ways of its own

// Frames of 4 x 2 pixels, each the Noise of its index.
void WriteFrames(const Module& module, const std::string& name, int count, int width = 4) {
    const OwnedImageFormat format = FormatFor(module, kRgb24, width, 2);
    const WritingFile writer(module.file, Scratch(name), {.FrameCount = count, .ImageFormat = format});
    ASSERT_TRUE(writer);
    // A row is width * 3 bytes without padding, even at odd widths, so two rows take width * 6: 24
    // bytes at width 4.
    for (int i = 0; i < count; ++i) ASSERT_TRUE(writer.Write(format, Noise(width * 6, i)));
}

// Call this before each opening for reading of a run that WriteFrames made 4 wide. RAW needs its
// dialog answered, and for the other modules nothing happens.
void ExpectRawQuestion(const Module& module) {
    constexpr int kDepth24Button = 1005;
    if (module.extension == kRaw.extension) StateRawLayout(4, 2, {kDepth24Button});
}

TEST(Sequences, NamesGiveTheirNumbersAndNeighbours) {
    // Only digits at the end of the file name count, not those of the folder or the extension. A
    // leading zero fixes the width, so 0099 can reach 9999 and 07 only 99, while a plain 99 or 0
    // may grow up to 999999. Of a longer number the last nine digits are used: 20240101123459
    // gives 101123459 and keeps "20240" as text. A name without a number is its own neighbour.
    const struct {
        const char* path;
        uint32_t number, highest;
        const char* next;
    } cases[] = {
        {"C:\\a\\shot0099.cin", 99, 9999, "C:\\a\\shot0100.cin"},
        {"C:\\a\\shot99.cin", 99, 999999, "C:\\a\\shot100.cin"},
        {"C:\\a\\shot0.cin", 0, 999999, "C:\\a\\shot1.cin"},
        {"C:\\take2\\x.cin", 0, 0, "C:\\take2\\x.cin"},
        {"C:\\a.b\\img07", 7, 99, "C:\\a.b\\img08"},
        {"C:\\100%s%n\\5.%d", 5, 999999, "C:\\100%s%n\\6.%d"},
        {"20240101123459.bmp", 101123459, 999999999, "20240101123460.bmp"},
    };
    for (const auto& row : cases) {
        const media::SequenceName name(row.path);
        EXPECT_EQ(std::tuple(name.Number(), name.Highest(), name.PathOf(name.Number() + 1)),
                  std::tuple(row.number, row.highest, std::string(row.next)));
    }
}

TEST(Sequences, WrittenFramesAreNumberedAndReadFromTheNamedOneOn) {
    CreateDirectoryA("take.1", nullptr);
    for (const Module& module : kNumbering) {
        SCOPED_TRACE(module.file);
        // Twelve frames get the numbers 0 to 11. The next two calls add 13 and 012, with .tif
        // replaced by the module's own extension, which makes 14 files. As 012 does not stand in
        // for 12, a run opened at 8 ends at 11 and has 4 frames.
        WriteFrames(module, "take.1\\shot", 12);
        WriteFrames(module, "take.1\\shot13.tif", 1);
        WriteFrames(module, "take.1\\shot012.tif", 1);
        EXPECT_EQ(win::ListFiles("take.1\\shot*." + module.extension).size(), 14u);

        ExpectRawQuestion(module);
        const ReadingFile file(module.file, Scratch("take.1\\SHOT8." + module.extension));
        ASSERT_EQ(file.info.FrameCount, 4);
        ImageFormatStruct format = file.Offered(kRgb24);
        for (const int frame : {3, 0, 2}) EXPECT_EQ(file.ReadFrame(frame, format), Noise(24, 8 + frame));
        // Frame 5 would be shot13, which exists but lies behind the gap at 12.
        for (const int frame : {-1, 4, 5}) EXPECT_TRUE(file.ReadFrame(frame, format).empty());

        DeleteFileA(("take.1\\shot9." + module.extension).c_str());
        WriteFrames(module, "take.1\\shot10", 1, 3);
        EXPECT_TRUE(file.ReadFrame(1, format).empty()) << "a file that has gone";
        EXPECT_TRUE(file.ReadFrame(2, format).empty()) << "a file of another size";
        // The file of frame 0 is still intact, so only the size, one byte short, can cause the
        // refusal.
        --format.ImageSize;
        EXPECT_TRUE(file.ReadFrame(0, format).empty()) << "a short buffer";
    }
    // The DPX writer keeps the extension .cin, unlike .tif above, yet the contents begin with the
    // DPX mark.
    WriteFrames(kDpx, "f.CIN", 2);
    EXPECT_EQ(Find(ReadBytes("f1.cin"), "SDPX"), 0u);
}

TEST(Sequences, BitmapsAreCountedOnBothSidesOfTheNamedOne) {
    // The files are numbered 5 to 9. Opening number 7 finds all five, and frame 0 is shot0005
    // instead of the named file.
    WriteFrames(kBmp, "shot0005.bmp", 5);
    const ReadingFile file(kBmp.file, Scratch("shot0007.bmp"));
    ASSERT_EQ(file.info.FrameCount, 5);
    EXPECT_EQ(file.info.Path, Scratch("shot0005.bmp"));
    const ImageFormatStruct format = file.info.ImageFormats[0];
    EXPECT_EQ(format.Flags, 0x182u);
    for (const int frame : {0, 4}) EXPECT_EQ(file.ReadFrame(frame, format), Noise(24, frame));

    // Frame 1 loses its file, and frame 3 now needs 5 * 2 * 3 = 30 bytes where the format allows
    // 24. With frame 5, which is past the end, that makes three failures of one message each.
    DeleteFileA("shot0006.bmp");
    WriteFrames(kBmp, "shot0008", 1, 5);
    const Messages messages;
    for (const int frame : {5, 1, 3}) EXPECT_TRUE(file.ReadFrame(frame, format).empty());
    EXPECT_EQ(messages.Texts().size(), 3u);
    EXPECT_EQ(messages.Count(Text::FrameOutOfBounds), 1);
    EXPECT_EQ(messages.Count(Text::SmallImageBuffer), 1);
}

TEST(Sequences, BitmapNamesGetTheDigitsThatTheLastFrameNeeds) {
    // Eleven frames from 0 end at 10, so all names get two digits. From 8 on, 93 frames end at
    // 100, so "b08" widens to b008. A single frame gets no number.
    WriteFrames(kBmp, "a", 11);
    WriteFrames(kBmp, "b08", 93);
    WriteFrames(kBmp, "c.png", 1);
    for (const char* name : {"a00.BMP", "a10.BMP", "b008.BMP", "b100.BMP", "c.BMP"}) {
        EXPECT_EQ(win::ListFiles(name), std::vector<std::string>{name});
    }
    EXPECT_EQ(ReadingFile(kBmp.file, Scratch("a01.BMP")).info.FrameCount, 11);

    const OwnedImageFormat format = FormatFor(kBmp, kRgb24, 4, 2);
    const WritingFile writer(kBmp.file, Scratch("d1"), format);
    const Messages messages;
    // One byte too many and a foreign format are both refused without using up the only frame, so
    // the right data still goes in third. The fourth write finds no frame left and must not start
    // a d2.BMP.
    EXPECT_FALSE(writer.Write(format, Noise(25)));
    EXPECT_FALSE(writer.Write(FormatFor(kBmp, FormatId::kYuy2, 4, 2), Noise(16)));
    EXPECT_TRUE(writer.Write(format, Noise(24)));
    EXPECT_FALSE(writer.Write(format, Noise(24)));
    for (const TextId text : {Text::BadImageSize, Text::UnrecognizedFormat, Text::FrameOutOfBounds}) {
        EXPECT_EQ(messages.Count(text), 1);
    }
    EXPECT_FALSE(win::FileExists("d2.BMP"));
}

TEST(Sequences, AnyExistingFileOfTheRangeIsAskedAboutOnce) {
    for (const Module& module : {kBmp, kTga, kSgi, kCineon, kDpx, kRaw}) {
        SCOPED_TRACE(module.file);
        for (const char* stem : {"x4.", "x5."}) WriteBytes(stem + module.extension, Bytes{1});
        const OwnedImageFormat format = FormatFor(module, kRgb24);
        const auto opens = [&](int frames, int answer, size_t questions) {
            const Messages messages(answer);
            const WritingFile writer(
                module.file, Scratch("x1"),
                {.Flags = OpenWriteFlag::kAskBeforeOverwrite, .FrameCount = frames, .ImageFormat = format});
            EXPECT_EQ(messages.Texts().size(), questions);
            return static_cast<bool>(writer);
        };
        // Three frames end at x3, before the existing files; four meet x4; nine meet both x4 and
        // x5 but ask once. Yes comes last because it allows the old files to be overwritten.
        EXPECT_TRUE(opens(3, IDNO, 0));
        EXPECT_FALSE(opens(4, IDNO, 1));
        EXPECT_EQ(ReadBytes("x4." + module.extension), Bytes{1});
        EXPECT_TRUE(opens(9, IDYES, 1));
    }
}

// Written over, a longer run keeps none of its files after the frames written, but only those that would be
// read back as part of them: a file after a gap and one of another width stay.
TEST(Sequences, ARunWrittenOverReadsBackAsWritten) {
    const struct { int asked, written; } cases[] = {{3, 3}, {3, 2}, {5, 1}};
    for (const Module& module : {kBmp, kTga, kSgi, kCineon, kDpx, kRaw}) {
        for (const auto& [asked, written] : cases) {
            SCOPED_TRACE(media::Format("%s, %d of %d", module.file, written, asked));
            const auto name = [&](const char* stem) { return stem + std::string(".") + module.extension; };
            WriteFrames(module, "r0001", 5);
            // The old run is 1 to 5, so r0007 stands behind the gap at 6, and r004 has three
            // digits where the run has four.
            for (const char* stem : {"r0007", "r004"}) WriteBytes(name(stem), Bytes{1});
            const OwnedImageFormat format = FormatFor(module, kRgb24, 4, 2);
            {
                const Messages messages(IDYES);
                WritingFile writer(module.file, Scratch("r0001"),
                                   {.Flags = OpenWriteFlag::kAskBeforeOverwrite,
                                    .FrameCount = asked,
                                    .ImageFormat = format});
                ASSERT_TRUE(writer);
                EXPECT_EQ(messages.Texts().size(), 1u);
                // Seeds from 10 on tell the new frames from the old ones, which have 0 to 4.
                for (int i = 0; i < written; ++i) ASSERT_TRUE(writer.Write(format, Noise(24, 10 + i)));
                EXPECT_TRUE(writer.Close());
            }
            for (int number = 1; number <= 7; ++number) {
                // With 5 asked for and 1 written, r0002 to r0005 must be gone although they were
                // part of the request.
                EXPECT_EQ(win::FileExists(name(media::Format("r%04d", number).c_str())),
                          number <= written || number == 7)
                    << number;
            }
            EXPECT_EQ(ReadBytes(name("r004")), Bytes{1});

            ExpectRawQuestion(module);
            const ReadingFile file(module.file, Scratch(name("r0001")));
            EXPECT_EQ(file.info.FrameCount, written);
            EXPECT_EQ(file.ReadFrame(written - 1, file.Offered(kRgb24)), Noise(24, 10 + written - 1));
            // The next case counts its files from a clean start, so r0007 and r004 have to go as
            // well.
            for (const std::string& left : win::ListFiles(name("r*"))) DeleteFileA(left.c_str());
        }
    }
    // ffmpeg reads the run as it was written.
    WriteFrames(kTga, "s0001", 5);
    // WriteFrames does not set kAskBeforeOverwrite, so the old tail must go without a question
    // too. ffprobe follows the numbers upwards and would count 5 if s0003 to s0005 were left.
    WriteFrames(kTga, "s0001", 2);
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -f image2 -start_number 1 -i s%04d.tga -count_frames "
                                "-show_entries stream=nb_read_frames -of csv=p=0")),
              "2");
}

TEST(Sequences, RefusedFramesLeaveNoFileAndKeepTheNumber) {
    for (const Module& module : kNumbering) {
        SCOPED_TRACE(module.file);
        const OwnedImageFormat format = FormatFor(module, kRgb24, 4, 2);
        const WritingFile writer(module.file, Scratch("n"), {.FrameCount = 2, .ImageFormat = format});
        EXPECT_EQ(writer.path.Text(), Scratch("n0." + module.extension));
        // 2x4 pixels take the same 24 bytes as 4x2, so here the shape alone must lead to the
        // refusal. The next write has the right shape and is one byte short.
        EXPECT_FALSE(writer.Write(FormatFor(module, kRgb24, 2, 4), Noise(24)));
        EXPECT_FALSE(writer.Write(format, Noise(23)));
        // At 4x2 even 48 bits per pixel need only 48 bytes, so with 64 given no refusal comes from
        // a short buffer.
        for (const char* guid : {FormatId::kYuy2, FormatId::kRgb16, kRgb48Format}) {
            EXPECT_FALSE(writer.Write(FormatFor(module, guid, 4, 2), Noise(64)));
        }
        EXPECT_FALSE(win::FileExists(writer.path.Text()));
        EXPECT_TRUE(writer.Write(format, Noise(24)));
        EXPECT_TRUE(win::FileExists(writer.path.Text()));
    }
}

TEST(Sequences, APathWithoutItsCheckValueIsRefused) {
    for (const Module& module : kNumbering) {
        WriteFrames(module, "k", 1);
        PluginPath path(Scratch("k." + module.extension));
        // The check value lies right behind the terminating zero. Flipping one bit of it leaves
        // the text readable, and the file it names exists.
        const_cast<char*>(path.Text())[std::strlen(path.Text()) + 1] ^= 1;
        const HMODULE plugin = LoadPlugin(module.file);
        const OwnedImageFormat format = FormatFor(module, kRgb24);
        OpenFileForWriteStruct request{.Path = &path, .FrameCount = 1, .ImageFormat = format};
        void* handle = nullptr;
        EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_OpenFileForWrite, &handle, &request), 0);
        EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_OpenFileForRead, &handle, &path), module.extension == "tga");
        // Only the TGA reader opens such a path, so only there is a handle to close, with the
        // answer 1. For the others the handle is still null and closing answers -7.
        EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_CloseReadingFile, handle), handle ? 1 : -7);
    }
}

TEST(Sequences, AStillInAPlaylistIsDecodedOnce) {
    for (const Module& module : {kBmp, kTga}) {
        const auto store = [&](int seed) {
            return WriteStill(module, FormatFor(module, kRgba, 2, 1), kRgba, Noise(8, seed));
        };
        const ReadingFile file(module.file, Scratch(store(1)));
        const ImageFormatStruct format = file.Offered(kRgba);
        CALL_PLUGIN(file.module, AVFILE_PrepareForAddMediaToPlaylist, file.handle);
        // This first request has no alpha, but the frame kept from it must still serve the RGBA
        // request that follows.
        EXPECT_FALSE(file.ReadFrame(0, MakeImageFormat(kRgb24, 2, 1)).empty());
        EXPECT_EQ(file.ReadFrame(0, format), Noise(8, 1)) << "alpha, though the last request had none";
        // The file now holds other pixels. While the still is in a playlist the reader keeps
        // answering the old ones, and after its removal it reads the file again.
        store(2);
        EXPECT_EQ(file.ReadFrame(0, format), Noise(8, 1));
        CALL_PLUGIN(file.module, AVFILE_PrepareForRemoveMediaFromPlaylist, file.handle);
        EXPECT_EQ(file.ReadFrame(0, format), Noise(8, 2));
    }
}

TEST(Sequences, CachesShareOneAllowance) {
    // The allowance has room for one frame of 150 MiB but not for two. What the first handler
    // holds therefore makes the second one refuse, until releasing the first gives its share back.
    // The refused frame must not be found afterwards, although the same key is in use in the other
    // handler.
    const Bytes frame(150 << 20);
    CMemoryHandler *const first = CreateMemHandler(), *const second = CreateMemHandler();
    EXPECT_TRUE(first->AddFrameToCache(&frame, frame.data(), frame.size()));
    EXPECT_FALSE(second->AddFrameToCache(&frame, frame.data(), frame.size()));
    EXPECT_EQ(second->GetFrameFromCache(&frame), nullptr);
    ReleaseMemoryHandler(first);
    EXPECT_TRUE(second->AddFrameToCache(&frame, frame.data(), frame.size()));
    ReleaseMemoryHandler(second);
}

TEST(Sequences, TheHostFindsTheReaderOfEachFileWithoutAMessage) {
    LoadHost();
    for (const Module& module : {kBmp, kTga, kSgi, kCineon, kDpx}) WriteFrames(module, "h", 1);
    // This file has the Cineon extension and DPX contents. The table below expects the DPX reader,
    // so the contents decide.
    WriteFrames(kDpx, "i.cin", 1);
    const std::pair<const char*, Module> files[] = {{"h.bmp", kBmp},    {"h.tga", kTga}, {"h.sgi", kSgi},
                                                    {"h.cin", kCineon}, {"h.dpx", kDpx}, {"i.cin", kDpx}};
    for (const auto& [name, expected] : files) {
        char id[kIdLength] = {}, iid[kIdLength] = {};
        HMODULE module = nullptr;
        void* handle = nullptr;
        PluginPath path(Scratch(name));
        ASSERT_GT(EXAVFILE_OpenFileForRead(id, iid, &module, &handle, nullptr, nullptr, nullptr, nullptr,
                                           &path, nullptr, nullptr, 0),
                  0);
        EXPECT_EQ(module, LoadPlugin(expected.file)) << name;
        EXAVFILE_CloseReadingFile(module, handle);
    }
}

}  // namespace
}  // namespace test
