/*
 * Checks the media library's RIFF reading and writing and the win library's files, dialog paths,
 * mutex and mnemonics. The tests share no fixture, so each builds its own objects. The file tests
 * use names relative to the working directory, which must be writable, and mostly read results
 * back through test::Shell or test::ReadBytes, so that they judge the bytes on disk and not what
 * win::File reports. The path and mnemonic rules are held in tables of input and expected result,
 * where a new rule needs just a new row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "libs/media/riff.h"
#include "libs/win/file.h"
#include "libs/win/file_dialog_start.h"
#include "libs/win/mnemonics.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace {

using media::FourCc;

// After U16 three bytes are left, so U32 cannot be met: it gives 0 and takes no partial value.
// Callers may thus read a whole header and ask Ok() once at the end.
TEST(ByteReader, FailsForGoodAtTheFirstOverrun) {
    const media::Bytes bytes = {1, 2, 3, 4, 5};
    media::ByteReader reader(bytes, std::endian::big);
    EXPECT_EQ(reader.U16(), 0x0102);
    EXPECT_EQ(reader.U32(), 0U);
    reader.Seek(0);
    // Byte 0 holds 1, so a 0 here shows that seeking back into range does not clear the failure.
    EXPECT_EQ(reader.U8(), 0);
    EXPECT_FALSE(reader.Ok());
}

TEST(Riff, PadsOddChunksAndStaysInsideTruncatedOnes) {
    media::ByteWriter writer;
    {
        // The block ends the scope before View() is read, because the size of the outer chunk is
        // known only once both inner chunks are written.
        const media::ChunkScope form(writer, media::kRiffId, FourCc("TEST"));
        media::WriteChunk(writer, FourCc("odd "), media::AsBytes("abc"));
        media::WriteChunk(writer, FourCc("last"), media::AsBytes("de"));
    }
    using namespace std::string_view_literals;
    // 0x1A is 26: 4 for the form type, 8 + 3 + 1 for the odd chunk with its pad byte, 8 + 2 for
    // the last one. The odd chunk's own size stays 3, without the pad. The sv suffix is needed to
    // keep the zeros inside the text, where a plain C string would end.
    ASSERT_EQ(media::AsText(writer.View()), "RIFF\x1A\0\0\0TESTodd \3\0\0\0abc\0last\2\0\0\0de"sv);
    EXPECT_EQ(
        media::AsText(*media::FindChunk(*media::FindList(writer.View(), FourCc("TEST")), FourCc("last"))),
        "de");

    // Leaves 33 of the 34 bytes while the headers still claim them all. FindList refuses such a
    // form, but ChunkWalker goes on with what is there.
    const media::ByteSpan cut = writer.View().first(writer.Size() - 1);
    EXPECT_FALSE(media::FindList(cut, FourCc("TEST")));
    const media::MemorySource source(cut);
    media::ChunkWalker chunks(source, *media::ChunkWalker(source).Next());
    EXPECT_FALSE(chunks.Next()->truncated);
    // The header says 2, but one byte remains, and the walker reports that one so that a reader
    // stays inside the source.
    EXPECT_EQ(chunks.Next()->size, 1U);
    EXPECT_FALSE(chunks.Next());
}

TEST(File, ReachesBeyondFourGigabytes) {
    // An offset cut to 32 bits would land at 5. The file must end at 4294967301 + 3 = 4294967304,
    // which the shell confirms below.
    constexpr uint64_t kFar = (uint64_t{1} << 32) + 5;
    win::File file = win::File::Create("sparse");
    ASSERT_TRUE(file.WriteAt(kFar, media::AsBytes("far")));
    EXPECT_EQ(test::Shell("stat -c %s sparse; tail -c 3 sparse"), "4294967304\nfar");
    // Asks for 10 bytes from the second one written and gets the 2 before the end, so a short read
    // is a result here and not a failure.
    EXPECT_EQ(media::AsText(file.ReadUpTo(kFar + 1, 10)), "ar");
    EXPECT_TRUE(file.Truncate(0));
}

// Threads that share a file each transfer at their own places.
TEST(File, ThreadsSharingOneKeepTheirOwnPlaces) {
    constexpr int kThreads = 4, kRounds = 400;
    constexpr size_t kBlock = 4096;
    win::File file = win::File::Create("shared");
    std::vector<win::Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&file, t] {
            const media::Bytes mine(kBlock, static_cast<uint8_t>('a' + t));
            media::Bytes back(kBlock);
            for (int round = 0; round < kRounds; ++round) {
                // Blocks of the threads alternate: thread 2 in round 1 writes at (1 * 4 + 2) *
                // 4096 = 24576. No two threads share a block, so any foreign byte means that a
                // transfer went to another thread's place.
                const uint64_t place = (static_cast<uint64_t>(round) * kThreads + t) * kBlock;
                // A failed ASSERT leaves only this lambda, so one thread stops early while the
                // others go on.
                ASSERT_TRUE(file.WriteAt(place, mine));
                ASSERT_TRUE(file.ReadAt(place, back));
                ASSERT_EQ(back, mine) << "thread " << t << ", round " << round;
            }
        });
    }
    // Destroying the threads has to wait for them to finish; closing and reading the file below
    // rely on it.
    threads.clear();
    ASSERT_TRUE(file.Close());
    const media::Bytes written = test::ReadBytes("shared");
    ASSERT_EQ(written.size(), size_t{kThreads} * kRounds * kBlock);
    // Block 6 belongs to thread 6 % 4 = 2 and must be all 'c'. This finds damage done after a
    // thread had already checked its own block.
    for (size_t block = 0; block < written.size() / kBlock; ++block) {
        ASSERT_EQ(
            std::count(&written[block * kBlock], &written[(block + 1) * kBlock], 'a' + block % kThreads),
            kBlock)
            << "block " << block;
    }
}

// Made anew where it can be, emptied where another holds it open, and what was written stays either way.
TEST(File, CreateEmptiesAFileThatExists) {
    for (const bool held : {false, true}) {
        // Longer than what replaces it, so bytes left over from the old file would show up behind
        // "new".
        ASSERT_TRUE(win::WriteWholeFile("out", media::AsBytes("old and longer")));
        const win::Handle other(held ? CreateFileA("out", GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                     : nullptr);
        ASSERT_EQ(static_cast<bool>(other), held);
        win::File file = win::File::Create("out");
        ASSERT_TRUE(file.Append(media::AsBytes("new")) && file.Close());
        EXPECT_EQ(media::AsText(test::ReadBytes("out")), "new") << "held " << held;
    }
    // The other handle is closed by now. A file that was only marked for deletion under it would
    // be gone at this point.
    EXPECT_EQ(media::AsText(test::ReadBytes("out")), "new");
}

TEST(File, AFailedReplaceLeavesTheOldBytes) {
    ASSERT_TRUE(win::ReplaceFileContents("work", media::AsBytes("old")));
    // The new contents go to a side file with this name first. Linked to /dev/full, it can be
    // opened, but writing to it fails for lack of space, and the failure comes before "work" is
    // touched.
    test::Shell("ln -s /dev/full work.~new");
    EXPECT_FALSE(win::ReplaceFileContents("work", media::AsBytes("new")));
    EXPECT_EQ(media::AsText(test::ReadBytes("work")), "old");
}

// The system's dialogs join the folder and the name in buffers of MAX_PATH characters.
TEST(FileDialogStart, FolderAndNameFitTheDialogsBuffers) {
    // 3 + 196 + 1 = 200 characters with the last backslash; the name below has 96 + 4 = 100.
    const std::string folder200 = "C:\\" + std::string(196, 'f') + "\\";
    const std::string name100 = std::string(96, 'n') + ".vxx";
    struct Case {
        std::string folder, name, fittedFolder, fittedName;
        size_t longest = win::kLongestDialogPath;
    };
    // A path may have 259 characters. With 200 for the folder, 59 remain for the name: 55 letters
    // and the 4 of ".vxx", since the stem is cut and the extension kept. A folder of 199 without a
    // backslash leaves the same 59, as one is added, while 199 with it leave 60. The last row ends
    // at 254, which leaves 5 for a suffix as long as ".~new".
    for (const auto& [folder, name, fittedFolder, fittedName, longest] : std::initializer_list<Case>{
             {"C:\\Projects", "Tour_v000.vxx", "C:\\Projects", "Tour_v000.vxx"},
             // 200 + 59 characters, the most that fits.
             {folder200, name100.substr(41), folder200, name100.substr(41)},
             {folder200, name100, folder200, std::string(55, 'n') + ".vxx"},
             // A folder without its last backslash still has the dialog add one.
             {folder200.substr(0, 199), name100, folder200.substr(0, 199), std::string(55, 'n') + ".vxx"},
             {folder200.substr(0, 198) + "\\", name100, folder200.substr(0, 198) + "\\",
              std::string(56, 'n') + ".vxx"},
             {folder200, std::string(100, 'x'), folder200, std::string(59, 'x')},
             {folder200, "*.vxx", folder200, "*.vxx"},
             // A folder that leaves no room for a short name is left out.
             {"C:\\" + std::string(250, 'f'), "*.vxx", "", "*.vxx"},
             {"C:\\" + std::string(250, 'f'), std::string(300, 'x') + ".vxx", "",
              std::string(255, 'x') + ".vxx"},
             // A name with a folder of its own counts alone.
             {folder200, "D:\\" + name100, folder200, "D:\\" + name100},
             {"", std::string(300, 'x'), "", std::string(259, 'x')},
             // For a file that is written beside itself first.
             {folder200, name100, folder200, std::string(50, 'n') + ".vxx", win::kLongestReplacedPath},
         }) {
        const win::FileDialogStart fitted = win::FitFileDialogStart(folder, name, longest);
        EXPECT_EQ(fitted.folder, fittedFolder) << folder.size() << " + " << name.size();
        EXPECT_EQ(fitted.name, fittedName) << folder.size() << " + " << name.size();
    }
}

TEST(Mutex, IsReentrantTimedAndExclusive) {
    win::Mutex mutex;
    {
        const win::ScopedLock outer(mutex);
        // The same thread gets the lock again even with no time to wait. The other thread must
        // give up after 10 ms, and it is joined inside the block so that the outer lock is still
        // held while it tries.
        EXPECT_TRUE(win::ScopedLock(mutex, 0));
        win::Thread([&] { EXPECT_FALSE(win::ScopedLock(mutex, 10)); }).Join();
    }
    // A plain int on purpose: the mutex alone protects it, and a single lost increment would keep
    // the sum below 4 * 20000.
    int count = 0;
    std::vector<win::Thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int step = 0; step < 20000; ++step) {
                const win::ScopedLock lock(mutex);
                ++count;
            }
        });
    }
    threads.clear();
    EXPECT_EQ(count, 80000);
}

TEST(Mnemonics, PreferWordStartsAndSkipTakenLetters) {
    struct Case {
        const char* text;
        const char* taken;
        std::optional<size_t> place;
    };
    // Taken letters are given in lower case and match either case. With "v" taken, "Video file
    // name" moves on to the f at 6; with all three word starts taken it falls back to the i at 1.
    // No place is given when a mark is already there or when no letter is free.
    for (const auto& [text, taken, place] : std::initializer_list<Case>{
             {"Setup", "", 0},
             {"Setup", "s", 1},
             {"Output (playback) device", "o", 8},
             {"Video file name", "v", 6},
             {"Video file name", "vfn", 1},
             {"1 / 1", "", 0},
             {"Drag && drop", "d", 1},
             {"&Length", "", std::nullopt},
             {"OK", "ok", std::nullopt},
             {"", "", std::nullopt},
         }) {
        EXPECT_EQ(win::MnemonicPlace(text, taken), place) << text << " with " << taken;
    }
    // A doubled ampersand is a literal one, so the search must step over both characters before it
    // looks for a mark.
    EXPECT_EQ(win::MnemonicOf("Drag && &drop"), 'd');
    EXPECT_EQ(win::MnemonicOf("Drag && drop"), 0);
}

TEST(Mnemonics, GoToChoicesAndLabelsOfFieldsOnly) {
    const HWND dialog =
        CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog);
    struct Control {
        const char* kind;
        const char* text;
        DWORD style;
        int id;
        const char* after;
    };
    // Order matters, as a label or frame gets a letter only if the control after it is a field or
    // choice: "Names" stands before a list, "Values" before another frame. "Start value" ends up
    // with t because S went to "Video setup" and V to "&Video". The text with SS_NOPREFIX would
    // show an ampersand as it is, so it stays bare, as do OK, Cancel and the two buttons of the
    // same name.
    const std::initializer_list<Control> controls = {
        {"Button", "&Video", BS_AUTOCHECKBOX, 100, "&Video"},
        {"Button", "Video setup", BS_PUSHBUTTON, 101, "Video &setup"},
        {"Button", "Values", BS_GROUPBOX, 102, "Values"},
        {"Button", "Names", BS_GROUPBOX, 110, "&Names"},
        {"ListBox", "", 0, 111, ""},
        {"Static", "Start value", SS_LEFT, 103, "S&tart value"},
        {"Edit", "", 0, 104, ""},
        {"Static", "Frames", SS_LEFT, 105, "Frames"},
        {"Static", "C:\\work", SS_LEFT | SS_NOPREFIX, 106, "C:\\work"},
        {"Edit", "", 0, 107, ""},
        // A button that shows ">" beside a read-out is reached through its frame.
        {"Button", "Drive space", BS_GROUPBOX, 112, "&Drive space"},
        {"Static", "", SS_CENTER, 113, ""},
        {"Button", ">", BS_PUSHBUTTON | WS_TABSTOP, 114, ">"},
        {"Button", "OK", BS_DEFPUSHBUTTON, IDOK, "OK"},
        {"Button", "Cancel", BS_PUSHBUTTON, IDCANCEL, "Cancel"},
        {"Button", "Browse", BS_PUSHBUTTON, 108, "Browse"},
        {"Button", "Browse", BS_PUSHBUTTON, 109, "Browse"},
    };
    for (const Control& control : controls) {
        // For a child window the menu parameter carries the control's id, by which GetDlgItem
        // finds it again below.
        CreateWindowExA(0, control.kind, control.text, WS_CHILD | control.style, 0, 0, 10, 10, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), nullptr, nullptr);
    }
    win::GiveMnemonics(dialog);
    for (const Control& control : controls) {
        EXPECT_EQ(win::WindowText(GetDlgItem(dialog, control.id)), control.after) << control.id;
    }
    DestroyWindow(dialog);
}

}  // namespace
