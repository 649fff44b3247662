/*
 * Drives the windows of tapelog.dll from outside, as a user and a host program would, against a
 * fake deck whose state the tests set and whose call log they read. A test opens a window through
 * BatchCapture or ToTapedeck, posts commands to it and polls for what follows, since the window
 * works on while the test runs. Results come back through callbacks into globals. The tests share
 * one library, one deck module and one ini, so SetUp restores their state and TearDown closes a
 * window still open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "pluginhost/include/deck.h"
#include "pluginhost/include/playing.h"
#include "pluginhost/include/tape.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/tapelog/tape_library.h"

namespace {

// tapelog.dll with the fake decks beside it, loaded once for the program; the decks can be taken away
// between jobs.
struct Install {
    std::string folder = win::ModuleFolder() + "tape\\";
    HMODULE tapelog = nullptr;
    HMODULE deck = nullptr;

    Install() {
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* name : {"tape_deck.vxf", "tape_deck_idle.vxf", "tape_deck_second.vxf"}) {
            test::WriteBytes(folder + name, test::ReadBytes(test::Fake(name)));
        }
        tapelog = test::LoadTapeLibrary(folder);
        // Windows keeps one instance of a module per path, so this is the very deck that the
        // library loads from its folder, and the FakeDeck_ exports called through it act on the
        // deck that the window controls. The handle also keeps the deck's state alive between
        // jobs.
        deck = LoadLibraryA((folder + "tape_deck.vxf").c_str());
    }

    template <typename Function>
    Function* Export(HMODULE module, const char* name) const {
        return win::FindExport<Function>(module, name);
    }
};

Install& Installed() {
    static Install& install = *new Install;
    return install;
}

// What the last batch capture handed back. `zero` starts at -1, so that a 0 that was really passed
// differs from a callback that did not run.
struct Returned {
    int calls = 0;
    std::vector<BatchCaptureRecord> records;
    bool null = false;
    int zero = -1;
};
Returned Back;

// Copies the records, so that they can be read after the window has gone. A job without rows
// passes null and 0; null + 0 is a valid empty range in C++, so assign leaves the list empty.
int Done(BatchCaptureRecord* records, int count, int zero) {
    ++Back.calls;
    Back.null = records == nullptr;
    Back.zero = zero;
    Back.records.assign(records, records + count);
    return 1;
}

// The file range equals the clip range, in frames. With `editable` false the Flags are 0, which
// locks the row's points in the window.
BatchCaptureRecord Clip(const char* name, int in, int out, bool editable = true) {
    BatchCaptureRecord clip;
    media::CopyText(clip.FileName, name);
    media::CopyText(clip.TapeName, "tape1");
    clip.VideoTrack = 1;
    clip.AudioTracks[0] = clip.AudioTracks[1] = 1;
    clip.FileStart = clip.ClipIn = in;
    clip.ClipOut = clip.FileEnd = out;
    clip.TapeFlag2 = 1;
    clip.Flags = editable ? 1 : 0;
    return clip;
}

// window_ holds one window, which Control, Pane, Exit and TearDown work on. A test that opens a
// second one closes the first before, or nothing would close it.
class TapeWindow : public testing::Test {
protected:
    void SetUp() override {
        // This host has none of the recorders that the jobs name: each job says "error" once.
        unopenedRecorders_.emplace();
        Back = {};
        install_ = &Installed();
        ASSERT_NE(install_->tapelog, nullptr);
        ASSERT_NE(install_->deck, nullptr);
        // The deck module stays loaded for the whole program, so its calls, position and behaviour
        // would carry over from the test before.
        Fake<void()>("FakeDeck_Reset")();
        const Ini ini = OpenIni();
        ini->SetString("DeckControl", "Model", "");
        for (const char* key : {"WinX", "WinY", "WinWidth", "WinHeight", "LeadIn", "LeadOut", "QueueDelayPTT",
                                "BoardDelayPTT", "Stop Recording at the End"}) {
            ini->SetString("DeckControl", key, nullptr);
        }
    }

    // Runs after a failed ASSERT too, so an aborted test leaves no window to the next. The member
    // that takes the messages still lives here, as members are destroyed later.
    void TearDown() override {
        if (window_ && IsWindow(window_)) {
            PostMessageA(window_, WM_COMMAND, 18, 0);
            EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
        }
    }

    template <typename Function>
    Function* Fake(const char* name) const {
        return install_->Export<Function>(install_->deck, name);
    }

    // The deck's calls as one text, searched for entries such as "Play 0 350 400". The export
    // returns a length: 42 leaves 42 characters, and a length beyond the buffer is cut to 99,999.
    std::string DeckCalls() const {
        std::string text(100'000, '\0');
        text.resize(std::min<int>(Fake<int(char*, int)>("FakeDeck_Calls")(text.data(), 100'000), 99'999));
        return text;
    }

    HWND Open(std::vector<BatchCaptureRecord> clips, const char* videoRecorder = "camera",
              const char* audioRecorder = "microphone", float rate = 25) {
        static const char* folders[] = {"T:\\", nullptr};
        static ImageFormatStruct image;
        static AudioFormatStruct sound{.Channels = 2, .SamplesPerSecond = 48000};
        const auto start = install_->Export<decltype(BatchCapture)>(install_->tapelog, "BatchCapture");
        window_ = start(nullptr, clips.data(), static_cast<int>(clips.size()), Done, "writer", "writer",
                        &image, folders, videoRecorder, "camera", &image, "sound", "sound", &sound, folders,
                        audioRecorder, "microphone", &sound, nullptr, 90, "DEFAULT", nullptr, rate);
        return window_;
    }

    // The pane, the heading and the meter share id 0 with the video settings button.
    HWND Control(int id) const {
        // GetDlgItem would not do for id 0, as it returns the first child with that id, whatever
        // its class. The result is null when no child fits.
        for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) != id) continue;
            if (id != 0 || win::ClassName(child) == "ODBUTTON1") return child;
        }
        return nullptr;
    }
    // The rows are its children, with ids from 0. In a row, cell 53 is the in point, 54 the out
    // point, 55 the file name, and button 50 selects the row.
    HWND Pane() const { return FindWindowExA(window_, nullptr, "DECKWNDCLASS", nullptr); }

    // Waits for both the callback and the end of the window before a test reads Back. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void Exit() {
        PostMessageA(window_, WM_COMMAND, 18, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return Back.calls > 0 && !IsWindow(window_); }, 20'000));
    }

    // An empty batch capture, with the decks taken away while it opens.
    HWND OpenWithoutDeck(float rate) {
        // Windows lets the file of a loaded module be renamed, so this works although the test
        // holds the deck. The decks are looked for while the window opens, so the names can be put
        // back right after Open.
        const std::vector<std::string> decks{Installed().folder + "tape_deck.vxf",
                                             Installed().folder + "tape_deck_second.vxf"};
        for (const std::string& deck : decks) {
            if (!MoveFileA(deck.c_str(), (deck + ".away").c_str())) return nullptr;
        }
        const HWND window = Open({}, "camera", "microphone", rate);
        for (const std::string& deck : decks) MoveFileA((deck + ".away").c_str(), deck.c_str());
        return window;
    }

    bool ShowsTimecode(const std::string& text, int timeoutMs = 2000) const {
        return test::WaitUntil([&] { return win::WindowText(Control(24)) == text; }, timeoutMs);
    }

    Install* install_ = nullptr;
    HWND window_ = nullptr;
    std::optional<test::Messages> unopenedRecorders_;
};

// Three clips make four rows: an empty one follows and takes the cursor. It does not come back at
// the close, where the callback gets the three clips in their order.
TEST_F(TapeWindow, OpensWithTheClipsAndAnEmptyRowAndHandsThemBackOnce) {
    const HWND window = Open({Clip("one", 100, 200), Clip("two", 300, 400), Clip("three", 500, 600, false)});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win::ClassName(window), "TOPCLASS");
    EXPECT_EQ(win::WindowText(window), "Batch Capture");
    const RECT place = win::WindowRect(window);
    EXPECT_EQ((std::array{place.left, place.top, place.right - place.left, place.bottom - place.top}),
              (std::array<LONG, 4>{50, 50, 825, 250}));

    std::vector<std::string> classes;
    for (HWND row = GetWindow(Pane(), GW_CHILD); row; row = GetWindow(row, GW_HWNDNEXT)) {
        classes.push_back(win::ClassName(row));
    }
    EXPECT_EQ(classes,
              (std::vector<std::string>{"LINECLASS_O", "LINECLASS_E", "LINECLASS_O", "LINECLASS_E"}));
    const HWND lastRow = GetDlgItem(Pane(), 3);
    // GetFocus answers for the calling thread alone, so the focus is asked of the thread that owns
    // the window.
    GUITHREADINFO focus{sizeof focus};
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &focus);
    EXPECT_EQ(focus.hwndFocus, GetDlgItem(lastRow, 53));
    // The locked row's points cannot be changed, its notes can.
    const HWND locked = GetDlgItem(Pane(), 2);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(locked, 53)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(locked, 58)));

    Exit();
    EXPECT_EQ(Back.calls, 1);
    EXPECT_EQ(Back.zero, 0);
    ASSERT_EQ(Back.records.size(), 3u);
    EXPECT_STREQ(Back.records[1].FileName, "two");
    EXPECT_EQ(Back.records[2].ClipOut, 600);
    EXPECT_EQ(Back.records[2].Flags, 0u);
}

// A copy of the library of its own, which the callback frees while the job's thread is still inside it: the
// earliest moment at which an editor that quits may free it.
HMODULE FreedLibrary = nullptr;
// Drops the reference that the test's LoadLibrary took, then returns into the library's code. That
// code is still mapped only if the job holds a reference of its own; otherwise the return would
// crash the process.
int FreeLibraryOnReturn(BatchCaptureRecord*, int, int) {
    FreeLibrary(FreedLibrary);
    return 1;
}

TEST_F(TapeWindow, TheLibraryMayBeFreedOnceItHasHandedTheRowsBack) {
    // The full path tells this copy from the other tapelog.dll in the process, which
    // GetModuleHandle could return for the bare name.
    const std::string path = test::Scratch("freed\\tapelog.dll");
    CreateDirectoryA(test::Scratch("freed").c_str(), nullptr);
    test::WriteBytes(path, test::ReadBytes(test::Installed("tapelog.dll")));
    FreedLibrary = LoadLibraryA(path.c_str());
    ASSERT_NE(FreedLibrary, nullptr);
    const test::Messages messages;  // no deck beside this copy
    const auto start = win::FindExport<decltype(BatchCapture)>(FreedLibrary, "BatchCapture");
    static const char* folders[] = {"T:\\", nullptr};
    ImageFormatStruct image;
    window_ = start(nullptr, nullptr, 0, FreeLibraryOnReturn, "writer", "writer", &image, folders, "camera",
                    "camera", &image, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    90, "DEFAULT", nullptr, 25);
    ASSERT_NE(window_, nullptr);
    PostMessageA(window_, WM_COMMAND, 18, 0);
    // Unloaded once its thread has ended, and the process lives on.
    EXPECT_TRUE(test::WaitUntil([&] { return !GetModuleHandleA(path.c_str()); }, 20'000));
    EXPECT_EQ(messages.Count(Text::TapeDeckSettingsMissing), 1);
}

// Neither the video nor the audio recorder opens, yet one "error" is told. `messages` is made
// before Open, to take what the opening shows.
TEST_F(TapeWindow, RecordersThatDoNotOpenAreToldOfOnce) {
    const test::Messages messages;
    ASSERT_NE(Open({}), nullptr);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"error"});
}

// Way 0 is the exit command, 1 the system menu's close and 2 Alt+F4. Back is cleared on each
// round, so a second callback for one close would show as 2.
TEST_F(TapeWindow, EveryWayOfClosingCallsBackOnceAndEmptyListsAsNull) {
    for (const int way : {0, 1, 2}) {
        Back = {};
        const HWND window = Open({});
        ASSERT_NE(window, nullptr);
        if (way == 0) PostMessageA(window, WM_COMMAND, 18, 0);
        if (way == 1) PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (way == 2) {
            // Alt+F4 as the keyboard gives it.
            SetForegroundWindow(window);
            ASSERT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == window; }, 5000));
            INPUT keys[4] = {};
            for (INPUT& key : keys) key.type = INPUT_KEYBOARD;
            keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
            keys[1].ki.wVk = keys[2].ki.wVk = VK_F4;
            keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(4, keys, sizeof keys[0]);
        }
        ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window); }, 20'000)) << way;
        EXPECT_EQ(Back.calls, 1) << way;
        EXPECT_TRUE(Back.null) << way;
        EXPECT_TRUE(Back.records.empty()) << way;
    }
}

// At 25 frames a second, 90000 frames are 3600 seconds, 01:00:00:00, and 45 more are a second and
// 20 frames. The first click on the position marks the in point, the second the out point. Each
// click waits for the display, or it could mark the old position.
TEST_F(TapeWindow, ShowsTheDeckPositionAndMarksInAndOutFromIt) {
    Fake<void(int64_t)>("FakeDeck_SetPosition")(90000);
    ASSERT_NE(Open({}), nullptr);
    ASSERT_TRUE(ShowsTimecode(" 01:00:00:00"));

    SendMessageA(Control(24), BM_CLICK, 0, 0);
    Fake<void(int64_t)>("FakeDeck_SetPosition")(90045);
    ASSERT_TRUE(ShowsTimecode(" 01:00:01:20"));
    SendMessageA(Control(24), BM_CLICK, 0, 0);
    const HWND row = GetDlgItem(Pane(), 0);
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 53)), " 01:00:00:00");
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 54)), " 01:00:01:20");

    Fake<void(int64_t)>("FakeDeck_SetPosition")(-5);
    EXPECT_TRUE(ShowsTimecode("-00:00:00:05"));
    Exit();
    ASSERT_EQ(Back.records.size(), 1u);
    EXPECT_EQ(Back.records[0].ClipIn, 90000);
    EXPECT_EQ(Back.records[0].ClipOut, 90045);
    EXPECT_EQ(Back.records[0].DropFrame, 0u);  // at 25 frames a second
}

TEST_F(TapeWindow, PointsTypedIntoTheCursorsRowCountWhenTheWindowCloses) {
    // The cursor stays in the out cell: the points are read back at the close. A job without a deck counts
    // drop frames only at 30 frames a second.
    struct Case {
        bool deck;
        float rate;
        int in;
        int out;
        uint32_t dropFrame;
    };
    // At 25, ten seconds are 250 frames. At 29.97 the timecode counts 30 numbers a second, which
    // gives 300; drop frame skips numbers at the start of minutes, so the first 20 seconds lose
    // none.
    for (const Case& c :
         {Case{true, 25, 250, 500, 0}, Case{false, 25, 250, 500, 0}, Case{false, 29.97f, 300, 600, 1}}) {
        SCOPED_TRACE(testing::Message() << c.deck << " " << c.rate);
        Back = {};
        const test::Messages messages;
        ASSERT_NE(c.deck ? Open({}, "camera", "microphone", c.rate) : OpenWithoutDeck(c.rate), nullptr);
        const HWND row = GetDlgItem(Pane(), 0);
        SetWindowTextA(GetDlgItem(row, 53), "00:00:10:00");
        SetWindowTextA(GetDlgItem(row, 54), "00:00:20:00");
        Exit();
        ASSERT_EQ(Back.records.size(), 1u);
        EXPECT_EQ((std::array{Back.records[0].ClipIn, Back.records[0].ClipOut}), (std::array{c.in, c.out}));
        EXPECT_EQ(Back.records[0].DropFrame, c.dropFrame);
    }
}

// The message callback runs while the preview waits for an answer, when its rows must not change.
// From there it tries to add a row and to delete one, and the count has to stay at 2 both times.
TEST_F(TapeWindow, NoRowComesOrGoesWhileAPreviewReadsThem) {
    Fake<void(double)>("FakeDeck_SetPlaySpeed")(5);
    ASSERT_NE(Open({Clip("kept", 500, 600)}), nullptr);
    // The empty row, logged here, gets points and is selected.
    const HWND added = GetDlgItem(Pane(), 1);
    // Frames 700 and 750 at 25. Text set from outside moves no focus, so EN_KILLFOCUS is sent by
    // hand to make the row take the point.
    for (const auto& [cell, text] : {std::pair{53, "00:00:28:00"}, std::pair{54, "00:00:30:00"}}) {
        SetWindowTextA(GetDlgItem(added, cell), text);
        SendMessageA(added, WM_COMMAND, MAKEWPARAM(cell, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(added, cell)));
    }
    SendMessageA(GetDlgItem(added, 50), BM_CLICK, 0, 0);
    const auto rowCount = [&] {
        int count = 0;
        for (HWND row = GetWindow(Pane(), GW_CHILD); row; row = GetWindow(row, GW_HWNDNEXT)) ++count;
        return count;
    };
    // While the preview asks for the tape: a new row, and Delete on the selected row that was logged here.
    std::atomic<int> afterNewRow = -1;
    // In both, -1 means not yet tried. They are atomic, as the callback writes them while the test
    // polls, and declared before `messages`, to outlive it.
    std::atomic<int> afterDelete = -1;
    const test::Messages messages([&](const std::string& text) {
        if (!text.starts_with(MyLoadString(Text::TapeInDeckQuestion)) || afterNewRow >= 0) return IDYES;
        SendMessageA(window_, WM_COMMAND, 51, 0);
        afterNewRow = rowCount();
        const HWND keptIn = GetDlgItem(GetDlgItem(Pane(), 0), 53);
        PostMessageA(keptIn, WM_KEYDOWN, VK_DELETE, 0);
        PostMessageA(keptIn, WM_KEYUP, VK_DELETE, 0xC0000001);
        // The window shows the row's points again once it has handled the key.
        SetWindowTextA(keptIn, "");
        // Posted behind the two key messages, so it is handled after them: once the emptied cell
        // shows text, Delete has had its effect or been refused. A timeout leaves afterDelete at
        // -1, which fails the test.
        PostMessageA(window_, WM_APP + 4, 0, 0);
        if (!test::WaitUntil([&] { return !win::WindowText(keptIn).empty(); }, 5000)) return IDCANCEL;
        afterDelete = rowCount();
        return IDYES;
    });
    PostMessageA(window_, WM_COMMAND, 27, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return afterDelete >= 0; }, 10'000));
    EXPECT_EQ((std::array{afterNewRow.load(), afterDelete.load()}), (std::array{2, 2}));
    // The selected row plays.
    ASSERT_TRUE(test::WaitUntil([&] { return DeckCalls().find("Play 0 700") != std::string::npos; }, 10'000))
        << DeckCalls();
    Exit();
    EXPECT_EQ(Back.records.size(), 2u);
}

// With behaviour 3 the deck does not report the goto's end, so the close finds it under way. The
// time typed, 40 seconds, is frame 1000 at 25. Kill in the calls shows that the goto was stopped,
// and the row still comes back.
TEST_F(TapeWindow, ClosingDuringAGotoStopsItFirst) {
    Fake<void(uint32_t, int)>("FakeDeck_SetBehaviour")(DeckCommandCode::kGoto, 3);
    ASSERT_NE(Open({Clip("kept", 100, 200)}), nullptr);
    SetWindowTextA(Control(25), "00:00:40:00");
    PostMessageA(window_, WM_COMMAND, 20, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return DeckCalls().find("Goto 1000") != std::string::npos; }, 5000));
    PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    EXPECT_EQ(Back.calls, 1);
    ASSERT_EQ(Back.records.size(), 1u);
    EXPECT_NE(DeckCalls().find("Kill"), std::string::npos);
}

TEST_F(TapeWindow, SettingUpTheDeckReopensItWithTheSettingsOfItsDialog) {
    ASSERT_NE(Open({}), nullptr);
    PostMessageA(window_, WM_COMMAND, 29, 0);
    HWND options = nullptr;
    ASSERT_TRUE(
        test::WaitUntil([&] { return (options = FindWindowA(nullptr, "Batch capture - options")); }, 5000));
    EXPECT_EQ(win::WindowText(GetDlgItem(options, 1050)), "&Setup deck");
    const test::Messages messages;
    const int dialogs = Fake<int()>("FakeDeck_SettingsDialogs")();
    SendMessageA(GetDlgItem(options, 1050), BM_CLICK, 0, 0);
    EXPECT_EQ(Fake<int()>("FakeDeck_SettingsDialogs")(), dialogs + 1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
    SendMessageA(GetDlgItem(options, 8), BM_CLICK, 0, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(options); }, 5000));
    // The deck answers again, with the settings that its own dialog handed back.
    const std::string calls = DeckCalls();
    EXPECT_NE(calls.find("SetDecSettings 1"), std::string::npos);
    EXPECT_EQ(calls.find("OpenDec 0"), std::string::npos) << calls;
    EXPECT_TRUE(IsWindowEnabled(Control(4)));
}

// The log lies beside the library and is named after the user and the deck. A file that does not
// exist reads as an empty string.
std::string LogOf(const std::string& deck) {
    std::ifstream file(Installed().folder + "BC_" + win::UserName() + "_" + deck + ".txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A heading ends with a colon and one space. The column line of the clip list ends with "Notes:"
// and four spaces, so it does not count.
std::vector<std::string> Headings(const std::string& log) {
    std::vector<std::string> headings;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with(": ")) headings.push_back(line);
    }
    return headings;
}

// The switch ends the first deck's log with its own closing entry, and the second log stays empty
// until the window closes. The ini then holds the new deck's model, not its name in the list.
TEST_F(TapeWindow, ASwitchOfDecksEndsTheOldLogAndStartsANewOne) {
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
    PostMessageA(window_, WM_COMMAND, 29, 0);
    HWND options = nullptr;
    ASSERT_TRUE(
        test::WaitUntil([&] { return (options = FindWindowA(nullptr, "Batch capture - options")); }, 5000));
    const HWND list = GetDlgItem(options, 1010);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
    // The -1 searches from the top. CB_SETCURSEL sends no CBN_SELCHANGE, so the choice has to be
    // read when button 8 is clicked.
    SendMessageA(list, CB_SETCURSEL,
                 SendMessageA(list, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Second Deck")), 0);
    SendMessageA(GetDlgItem(options, 8), BM_CLICK, 0, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(options); }, 5000));
    EXPECT_EQ(Headings(LogOf("Test Deck")),
              (std::vector<std::string>{
                  " Settings Dialog Box: ", " Settings Dialog Box: ", " Close Batch Capture: "}));
    EXPECT_EQ(LogOf("Second Deck"), "");
    Exit();
    EXPECT_EQ(Headings(LogOf("Second Deck")), std::vector<std::string>{" Close Batch Capture: "});
    EXPECT_STREQ(OpenIni()->GetString("DeckControl", "Model"), "FAKE-DECK-3");
}

// Row 1 runs backwards, from 400 to 350. It is turned round and, sorted behind the clips at 50 and
// 250, becomes row 2, with 350 / 25 = 14 and 400 / 25 = 16 seconds. Row 0 is then the clip at 50,
// two seconds into the tape, too early to be played.
TEST_F(TapeWindow, PreviewPlaysTheSelectedRows) {
    Fake<void(double)>("FakeDeck_SetPlaySpeed")(5);
    ASSERT_NE(Open({Clip("ahead", 250, 275), Clip("reversed", 400, 350), Clip("early", 50, 100)}), nullptr);
    const test::Messages messages(IDYES);
    const auto row = [&](int index) { return GetDlgItem(Pane(), index); };
    // Starts a preview of one row and waits for its end. The shuttle command is dropped while a
    // preview runs, so it is posted again and again until one more Shuttle entry shows that it got
    // through. Entries are counted, because an earlier preview has left some.
    const auto preview = [&](int index) {
        SendMessageA(GetDlgItem(row(index), 50), BM_CLICK, 0, 0);
        const auto shuttles = [&] {
            const std::string calls = DeckCalls();
            size_t count = 0;
            for (size_t at = calls.find("Shuttle"); at != std::string::npos;
                 at = calls.find("Shuttle", at + 1))
                ++count;
            return count;
        };
        const size_t before = shuttles();
        PostMessageA(window_, WM_COMMAND, 27, 0);
        // The gate lets a request through again once the preview has ended.
        return test::WaitUntil(
            [&] {
                PostMessageA(window_, WM_COMMAND, 50, 0);
                Sleep(50);
                return shuttles() > before;
            },
            20'000);
    };
    ASSERT_TRUE(preview(1));
    EXPECT_EQ(messages.Count(Text::TapeInDeckQuestion), 1);
    EXPECT_EQ(messages.Count(Text::TapeWrongOrder), 1);
    // Sorted by in point, the reversed row is the last, now the right way round.
    EXPECT_NE(DeckCalls().find("Play 0 350 400"), std::string::npos) << DeckCalls();
    EXPECT_EQ(win::WindowText(GetDlgItem(row(2), 53)), " 00:00:14:00");
    EXPECT_EQ(win::WindowText(GetDlgItem(row(2), 54)), " 00:00:16:00");

    ASSERT_TRUE(preview(0));
    EXPECT_EQ(messages.Count(Text::TapeTooEarly), 1);
    EXPECT_EQ(DeckCalls().find("Play 0 50"), std::string::npos);
    EXPECT_EQ(DeckCalls().find("Play 0 250"), std::string::npos);
}

// Presses in the given order and releases in reverse: Ctrl, Alt, F5 down, then F5, Alt, Ctrl up.
// One SendInput call keeps other input from coming between. The keys go to the window in front,
// which the caller sees to.
void Press(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = key}});
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = *key, .dwFlags = KEYEVENTF_KEYUP}});
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The out point is set first, at 90000, and the in point after it, at 89000, which is 3560 seconds
// or 00:59:20:00: an out point can be marked before there is an in point.
TEST_F(TapeWindow, F5AndF6SetThePointsOfTheCursorRow) {
    ASSERT_NE(Open({}), nullptr);
    SetForegroundWindow(window_);
    ASSERT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == window_; }, 5000));
    const HWND row = GetDlgItem(Pane(), 0);
    Fake<void(int64_t)>("FakeDeck_SetPosition")(90000);
    ASSERT_TRUE(ShowsTimecode(" 01:00:00:00"));
    Press({VK_F6});
    ASSERT_TRUE(
        test::WaitUntil([&] { return win::WindowText(GetDlgItem(row, 54)) == " 01:00:00:00"; }, 5000));
    Fake<void(int64_t)>("FakeDeck_SetPosition")(89000);
    ASSERT_TRUE(ShowsTimecode(" 00:59:20:00"));
    // Ctrl+Alt+F5 is the shuttle's: it marks nothing.
    Press({VK_CONTROL, VK_MENU, VK_F5});
    Press({VK_F5});
    ASSERT_TRUE(
        test::WaitUntil([&] { return win::WindowText(GetDlgItem(row, 53)) == " 00:59:20:00"; }, 5000));
    Exit();
    ASSERT_EQ(Back.records.size(), 1u);
    EXPECT_EQ(Back.records[0].ClipIn, 89000);
    EXPECT_EQ(Back.records[0].ClipOut, 90000);
}

// Filled by PrintDone. SetUp does not touch them, so a test that reads them sets them back itself.
int PrintedIn = -1;
int PrintCalls = 0;
int PrintDone(int in) {
    PrintedIn = in;
    ++PrintCalls;
    return 1;
}

// The program starts at frame 250, is 500 frames long and lies at 90000: in is 90250, 01:00:10:00,
// and out 90750, 01:00:30:00. An in point two seconds later, 90300, takes the out point along to
// 90800, and the callback gets 90300.
TEST_F(TapeWindow, PrintToTapeShowsTheProgramAsOneRowThatKeepsItsLength) {
    const auto print = install_->Export<decltype(ToTapedeck)>(install_->tapelog, "ToTapedeck");
    {
        const test::Messages messages;
        ImageFormatStruct noRate;
        EXPECT_EQ(print(nullptr, PrintDone, nullptr, nullptr, &noRate, 0, 0, nullptr, nullptr, nullptr, 0, 0,
                        nullptr, 0, nullptr, 0, ""),
                  nullptr);
        EXPECT_EQ(messages.Count(Text::TapeNoPlaybackDevice), 1);
        EXPECT_EQ(messages.Captions(), std::vector<std::string>{"Print To Tape"});
    }
    PrintedIn = -1;
    PrintCalls = 0;
    ImageFormatStruct video{.Rate = 25, .Scale = 1};
    window_ = print(nullptr, PrintDone, GetModuleHandleA(nullptr), &video, &video, 250, 500, nullptr, nullptr,
                    nullptr, 0, 0, nullptr, 90000, nullptr, 0, "");
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(win::WindowText(window_), "Print to Tape");
    EXPECT_FALSE(IsWindowEnabled(Control(0)));  // a player that does not describe itself
    EXPECT_TRUE(IsWindowEnabled(Pane()));
    const HWND row = GetDlgItem(Pane(), 0);
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 53)), " 01:00:10:00");
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 54)), " 01:00:30:00");
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 55)), "No File");
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 59)), "Your Project");

    SetWindowTextA(GetDlgItem(row, 53), "01:00:12:00");
    SendMessageA(row, WM_COMMAND, MAKEWPARAM(53, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(row, 53)));
    EXPECT_EQ(win::WindowText(GetDlgItem(row, 54)), " 01:00:32:00");
    PostMessageA(window_, WM_COMMAND, 18, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    EXPECT_EQ(PrintCalls, 1);
    EXPECT_EQ(PrintedIn, 90300);
}

// Ten seconds of a program at 29.97 from its tenth second on, after the offset, counted at the deck's rate.
// At 25 the ten seconds are 250 of the deck's frames and the offset of an hour stays an hour; a deck
// at 29.97, however it spells the rate, counts the program's frames one for one, ten hours of offset
// included.
TEST_F(TapeWindow, PrintToTapeCountsTheProgramAtTheDecksRate) {
    struct Case {
        uint32_t numerator, denominator, dropFrame;
        int offsetFrames;
        const char* in;
        const char* out;
    };
    // The program's frames run from 300 on, at 30000/1001. In the first case 107892 frames last
    // 3599.996 seconds, which is 90000 frames at 25. In the second, 299700/10000 is a millionth
    // below 30000/1001, and converting by that ratio would make 1079998.92 of 1080000, a frame
    // short. The separator before the frames tells the count: a colon at 25, a point at 29.97, a
    // comma with drop frame.
    const Case cases[] = {
        {25, 1, 0, 107892, " 01:00:10:00", " 01:00:20:00"},
        {299700, 10000, 0, 1080000, " 10:00:10.00", " 10:00:20.00"},
        {29970026, 1000000, 1, 1078920, " 10:00:10,00", " 10:00:20,00"},
    };
    const auto print = install_->Export<decltype(ToTapedeck)>(install_->tapelog, "ToTapedeck");
    ImageFormatStruct video{.Rate = 30000, .Scale = 1001};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerator);
        Fake<void(uint32_t, uint32_t, uint32_t)>("FakeDeck_SetRate")(c.numerator, c.denominator, c.dropFrame);
        window_ = print(nullptr, PrintDone, GetModuleHandleA(nullptr), &video, &video, 300, 300, nullptr,
                        nullptr, nullptr, 0, 0, nullptr, c.offsetFrames, nullptr, 0, "");
        ASSERT_NE(window_, nullptr);
        const HWND row = GetDlgItem(Pane(), 0);
        EXPECT_EQ(win::WindowText(GetDlgItem(row, 53)), c.in);
        EXPECT_EQ(win::WindowText(GetDlgItem(row, 54)), c.out);
        PostMessageA(window_, WM_COMMAND, 18, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    }
}

// Behaviour 2 lets the deck take the command and fail it afterwards: the wind is among the calls,
// and the error follows as one message that names the command.
TEST_F(TapeWindow, ACommandThatFailsLaterIsReportedWithItsName) {
    Fake<void(uint32_t, int)>("FakeDeck_SetBehaviour")(DeckCommandCode::kWind, 2);
    ASSERT_NE(Open({}), nullptr);
    const test::Messages messages;
    PostMessageA(window_, WM_COMMAND, 9, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !messages.Texts().empty(); }, 5000));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("VTR Device Error."), std::string::npos) << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].find("FF/Rew"), std::string::npos) << messages.Texts()[0];
    EXPECT_NE(DeckCalls().find("Wind 2"), std::string::npos);
}

// A failed play has to end the whole preview. Otherwise the gate would stay shut, and the loop at
// the end, which posts the shuttle command, would wait for a Shuttle entry in vain.
TEST_F(TapeWindow, APreviewWhosePlayFailsEndsAfterTheMessage) {
    Fake<void(uint32_t, int)>("FakeDeck_SetBehaviour")(DeckCommandCode::kPlay, 2);
    ASSERT_NE(Open({Clip("late", 500, 600)}), nullptr);
    const test::Messages messages(IDYES);
    SendMessageA(GetDlgItem(GetDlgItem(Pane(), 0), 50), BM_CLICK, 0, 0);
    PostMessageA(window_, WM_COMMAND, 27, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return DeckCalls().find("Kill") != std::string::npos; }, 10'000));
    EXPECT_EQ(messages.Count(Text::TapeInDeckQuestion), 1);
    // The gate is open again: a request reaches the deck.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            PostMessageA(window_, WM_COMMAND, 50, 0);
            Sleep(50);
            return DeckCalls().find("Shuttle") != std::string::npos;
        },
        10'000));
}

// Clip gives both rows the same tape and tracks, so just the points differ. The check comes before
// the deck plays, and the cursor goes to the name that has to change.
TEST_F(TapeWindow, TwoClipsOfOneNameAndOneMediumDoNotStart) {
    ASSERT_NE(Open({Clip("twice", 500, 600), Clip("twice", 700, 800)}), nullptr);
    const test::Messages messages;
    PostMessageA(window_, WM_COMMAND, 26, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeDuplicateName) == 1; }, 5000));
    // The cursor waits in the later row's name, and no clip was played.
    GUITHREADINFO focus{sizeof focus};
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &focus);
            return focus.hwndFocus == GetDlgItem(GetDlgItem(Pane(), 1), 55);
        },
        5000));
    EXPECT_EQ(DeckCalls().find("Play 0"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(Control(18)));
}

// Ten seconds: 250 frames at 25 and 480000 samples at 48000. "Record 1" is the insert edit,
// "Record 0" would be a crash record. Its six events come in pairs, five frames ahead of the in
// point (89995) and five ahead of the out point (90245).
TEST_F(TapeWindow, APrintRecordsTheProgramByInsertEditAndPlaysItAtTheInPoint) {
    const HMODULE player = LoadLibraryA(test::Fake("blank_player.vxf").c_str());
    ASSERT_NE(player, nullptr);
    void* playlist = nullptr;
    OpenPlaylistStruct open;
    ASSERT_GT(win::FindExport<decltype(AVFILE_OpenPlaylist)>(player, "AVFILE_OpenPlaylist")(&playlist, &open),
              0);
    Fake<void(double)>("FakeDeck_SetPlaySpeed")(10);
    const test::Messages messages(IDYES);
    PrintedIn = -1;
    ImageFormatStruct video{.Rate = 25, .Scale = 1};
    AudioFormatStruct sound{.Channels = 2, .SamplesPerSecond = 48000};
    const auto print = install_->Export<decltype(ToTapedeck)>(install_->tapelog, "ToTapedeck");
    window_ = print(nullptr, PrintDone, player, playlist, &video, 0, 250, player, playlist, &sound, 0, 480000,
                    nullptr, 90000, nullptr, 0, "");
    ASSERT_NE(window_, nullptr);
    PostMessageA(window_, WM_COMMAND, 28, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapePrintCompleted) == 1; }, 20'000))
        << DeckCalls();
    EXPECT_NE(
        DeckCalls().find("Record 1 90000 90250 6 10@89995 11@90245 12@89995 13@90245 14@89995 15@90245"),
        std::string::npos)
        << DeckCalls();
    EXPECT_EQ(messages.Count(Text::TapeCrashRecordQuestion), 0);
    PostMessageA(window_, WM_COMMAND, 18, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    EXPECT_EQ(PrintedIn, 90000);
}

// The blank player, opened with a playlist; a copy of another name can be given settings of its own.
struct Player {
    HMODULE module = nullptr;
    void* playlist = nullptr;

    // A copy under another path is a module apart, with state of its own. `playlist` stays null
    // when the library does not load, which a test can check.
    explicit Player(const std::string& path) : module(LoadLibraryA(path.c_str())) {
        OpenPlaylistStruct open;
        if (module)
            win::FindExport<decltype(AVFILE_OpenPlaylist)>(module, "AVFILE_OpenPlaylist")(&playlist, &open);
    }
};

class TapePrint : public TapeWindow {
protected:
    // 250 frames of program, or `frameCount`, at the timeline's `offset`; sound only with an `audio` player.
    HWND Print(const Player& video, const Player* audio, int offset, int frameCount = 250) {
        static ImageFormatStruct picture{.Rate = 25, .Scale = 1};
        static AudioFormatStruct sound{.Channels = 2, .SamplesPerSecond = 48000};
        const auto print = install_->Export<decltype(ToTapedeck)>(install_->tapelog, "ToTapedeck");
        // A frame lasts 48000 / 25 = 1920 samples, so picture and sound end together: 250 frames
        // make 480000. Without `audio` its module and playlist are null.
        window_ = print(nullptr, PrintDone, video.module, video.playlist, &picture, 0, frameCount,
                        audio ? audio->module : nullptr, audio ? audio->playlist : nullptr, &sound, 0,
                        frameCount * 1920, nullptr, offset, nullptr, 0, "");
        return window_;
    }

    void Set(const char* key, const char* value) const { OpenIni()->SetString("DeckControl", key, value); }

    bool Recorded() const { return DeckCalls().find("Record") != std::string::npos; }
};

TEST_F(TapePrint, TheQueueDelayWaitsWholeSecondsOfFramesBeforeTheRecord) {
    const Player video(test::Fake("blank_player.vxf"));
    ASSERT_NE(video.playlist, nullptr);
    Fake<void(double)>("FakeDeck_SetPlaySpeed")(10);
    const auto lastQueueTick = win::FindExport<uint64_t()>(video.module, "BlankPlayer_LastQueueTick");
    // 50 frames at 25 are two seconds; 20 are less than one, which is none. Timed from the player's queue,
    // after which the run only waits before it records.
    for (const auto& [delay, leastMs, mostMs] : {std::tuple{"50", 2000, 2800}, std::tuple{"20", 0, 800}}) {
        SCOPED_TRACE(delay);
        // Removes the last round's Record entry, which Recorded() would find at once. The play
        // speed is reset with it and has to be set again.
        Fake<void()>("FakeDeck_Reset")();
        Fake<void(double)>("FakeDeck_SetPlaySpeed")(10);
        Set("QueueDelayPTT", delay);
        const test::Messages messages(IDYES);
        ASSERT_NE(Print(video, nullptr, 90000), nullptr);
        const uint64_t before = GetTickCount64();
        PostMessageA(window_, WM_COMMAND, 28, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return Recorded(); }, 10'000));
        const uint64_t queued = lastQueueTick();
        ASSERT_GE(queued, before);
        // The polling is part of the time. The upper limits allow for it and still lie below the
        // next whole second, so a wait of three seconds, or of one for 20 frames, fails.
        const auto waitedMs = static_cast<int64_t>(GetTickCount64() - queued);
        EXPECT_GE(waitedMs, leastMs);
        EXPECT_LT(waitedMs, mostMs);
        ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapePrintCompleted) == 1; }, 20'000));
        PostMessageA(window_, WM_COMMAND, 18, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    }
}

// Frame 100 is four seconds into the tape, less than the preroll, so the crash record is offered
// in place of the insert edit. Refusing it ends the run before the deck gets a Record.
TEST_F(TapePrint, AProgramNearTheTapesStartAsksForACrashRecordAndNoEndsTheRun) {
    const Player video(test::Fake("blank_player.vxf"));
    const test::Messages messages([](const std::string& text) {
        return text.starts_with("Do you want to crash record") ? IDNO : IDYES;
    });
    // 00:00:04:00, within the five seconds of preroll.
    ASSERT_NE(Print(video, nullptr, 100), nullptr);
    PostMessageA(window_, WM_COMMAND, 28, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeCaptureInterrupted) == 1; }, 10'000))
        << testing::PrintToString(messages.Texts());
    EXPECT_EQ(messages.Count(Text::TapeCrashRecordQuestion), 1);
    EXPECT_EQ(messages.Count(Text::TapePrintCompleted), 0);
    EXPECT_FALSE(Recorded()) << DeckCalls();
}

// The day is 24 x 3600 x 25 = 2160000 frames, so the record from 3000 would run to 2163000. What
// ends it is the Stop that follows 50 frames of program and 5 of delay.
TEST_F(TapePrint, ACrashRecordStopsWhenTheProgramAndTheBoardDelayHavePlayed) {
    const Player video(test::Fake("blank_player.vxf"));
    Set("BoardDelayPTT", "5");
    Fake<void(int64_t)>("FakeDeck_SetPosition")(3000);
    const auto position = Fake<int64_t()>("FakeDeck_Position");
    int64_t playedFrom = -1;
    const test::Messages messages([&](const std::string& text) {
        // The program plays as this is answered.
        if (text.starts_with("Ready to start your video playing")) playedFrom = position();
        return IDYES;
    });
    ASSERT_NE(Print(video, nullptr, 100, 50), nullptr);
    PostMessageA(window_, WM_COMMAND, 28, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapePrintCompleted) == 1; }, 20'000))
        << testing::PrintToString(messages.Texts()) << DeckCalls();
    // From where the tape stood, for a day of tape.
    EXPECT_NE(DeckCalls().find("Record 0 3000 2163000"), std::string::npos) << DeckCalls();
    ASSERT_GE(playedFrom, 3000);
    // 50 frames and 5 of delay, 2.2 s, after playback started; the tape stands where it was stopped.
    const int64_t recorded = position() - playedFrom;
    // Fewer would cut the program or the delay short. Ten frames, 0.4 s, are allowed for the Stop
    // to take effect.
    EXPECT_GE(recorded, 55);
    EXPECT_LE(recorded, 55 + 10);
    const std::string calls = DeckCalls();
    // Searched from the Record entry on, so that a stop before it does not count. Without that
    // entry the search starts at npos and finds nothing.
    EXPECT_NE(calls.find("Stop", calls.find("Record 0")), std::string::npos) << calls;
}

TEST_F(TapePrint, ACrashRecordThatTheUserDeclinesOrStopsIsInterrupted) {
    // No when asked to play; Stop while the program plays for its time; Stop before a deck that says nothing
    // has reached the first event.
    enum class End { DeclinePlaying, StopPlaying, StopSilentDeck };
    const Player video(test::Fake("blank_player.vxf"));
    Set("Stop Recording at the End", "1");
    for (const End end : {End::DeclinePlaying, End::StopPlaying, End::StopSilentDeck}) {
        SCOPED_TRACE(static_cast<int>(end));
        Fake<void()>("FakeDeck_Reset")();
        Fake<void(int64_t)>("FakeDeck_SetPosition")(3000);
        if (end == End::StopSilentDeck)
            Fake<void(uint32_t, int)>("FakeDeck_SetBehaviour")(DeckCommandCode::kRecord, 3);
        const test::Messages messages([&](const std::string& text) {
            const bool asksToPlay = text.starts_with("Ready to start your video playing");
            return end == End::DeclinePlaying && asksToPlay ? IDNO : IDYES;
        });
        // A minute of program from 00:00:04:00, which a crash record would record for a minute.
        ASSERT_NE(Print(video, nullptr, 100, 1500), nullptr);
        // A minute outlasts the ten seconds of the waits, so the run cannot complete by itself
        // before it is stopped.
        PostMessageA(window_, WM_COMMAND, 28, 0);
        if (end == End::StopPlaying) {
            ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapeReadyToPlay) == 1; }, 10'000));
        }
        if (end != End::DeclinePlaying) {
            ASSERT_TRUE(test::WaitUntil([&] { return Recorded(); }, 10'000));
            PostMessageA(window_, WM_COMMAND, 6, 0);
        }
        ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapePrintInterrupted) == 1; }, 10'000))
            << testing::PrintToString(messages.Texts()) << DeckCalls();
        EXPECT_EQ(messages.Count(Text::TapePrintCompleted), 0) << testing::PrintToString(messages.Texts());
        // The question follows the first event that the deck reports; a silent deck reports none.
        EXPECT_EQ(messages.Count(Text::TapeReadyToPlay), end == End::StopSilentDeck ? 0 : 1);
        const std::string calls = DeckCalls();
        // Declining ends the record with an ordinary Stop, while the stop command during the run
        // sends Kill.
        EXPECT_NE(calls.find(end == End::DeclinePlaying ? "Stop" : "Kill", calls.find("Record 0")),
                  std::string::npos)
            << calls;
        PostMessageA(window_, WM_COMMAND, 18, 0);
        ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window_); }, 20'000));
    }
}

// The sound comes from a copy of the player whose ini says Start=0, so the picture starts and the
// sound does not. The insert edit is under way by then and has to be killed, and the run must not
// be told as completed.
TEST_F(TapePrint, AnAudioPlayerThatDoesNotStartStopsTheDeckAndTheRun) {
    const std::string mute = install_->folder + "mute_player.vxf";
    test::WriteBytes(mute, test::ReadBytes(test::Fake("blank_player.vxf")));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the player is loaded.
    std::ofstream(install_->folder + "mute_player.ini") << "[Playing]\nStart=0\n";
    const Player video(test::Fake("blank_player.vxf"));
    const Player audio(mute);
    ASSERT_NE(audio.playlist, nullptr);
    Fake<void(double)>("FakeDeck_SetPlaySpeed")(10);
    const test::Messages messages(IDYES);
    ASSERT_NE(Print(video, &audio, 90000), nullptr);
    PostMessageA(window_, WM_COMMAND, 28, 0);
    ASSERT_TRUE(test::WaitUntil([&] { return messages.Count(Text::TapePrintInterrupted) == 1; }, 20'000))
        << testing::PrintToString(messages.Texts()) << DeckCalls();
    EXPECT_EQ(messages.Count(Text::TapePrintCompleted), 0);
    const std::string calls = DeckCalls();
    EXPECT_NE(calls.find("Kill", calls.find("Record 1")), std::string::npos) << calls;
}

// 30 clips and the empty row make 31 rows of 20 pixels, so at the end of the list the first row
// stands at the pane's height less 620. A line down from there changes nothing. The thumb position
// is in pixels, and going up stops at 0.
TEST_F(TapeWindow, TheListScrollsWithinItsRows) {
    std::vector<BatchCaptureRecord> clips;
    for (int i = 0; i < 30; ++i) clips.push_back(Clip("clip", 100 * i + 100, 100 * i + 150));
    ASSERT_NE(Open(clips), nullptr);
    const HWND pane = Pane();
    const auto top = [&] { return win::RectInParent(GetDlgItem(pane, 0)).top; };
    const int page = win::Height(win::ClientRect(pane));
    // The cursor went to the last row, which is in view.
    EXPECT_EQ(top(), page - 31 * 20);
    SendMessageA(pane, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(top(), page - 31 * 20);
    SendMessageA(pane, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(top(), -40);
    SendMessageA(pane, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(top(), 0);
    SendMessageA(pane, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(top(), 0);
}

TEST_F(TapeWindow, AShortListDoesNotScroll) {
    ASSERT_NE(Open({Clip("one", 100, 200)}), nullptr);
    const HWND pane = Pane();
    SendMessageA(pane, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(pane, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(win::RectInParent(GetDlgItem(pane, 0)).top, 0);
}

// Drop frame skips numbers 00 and 01 at the start of a minute unless the minute divides by ten.
// Frame 1800 is therefore 00:01:00,02, and 17982, which is 10 x 1800 less 9 x 2, is ten minutes
// even.
TEST_F(TapeWindow, DropFrameDecksCountAtThirty) {
    Fake<void(uint32_t, uint32_t, uint32_t)>("FakeDeck_SetRate")(30000, 1001, 1);
    Fake<void(int64_t)>("FakeDeck_SetPosition")(1800);
    ASSERT_NE(Open({}, "camera", "microphone", 29.97f), nullptr);
    EXPECT_TRUE(ShowsTimecode(" 00:01:00,02"));
    Fake<void(int64_t)>("FakeDeck_SetPosition")(17982);
    EXPECT_TRUE(ShowsTimecode(" 00:10:00,00"));
}

TEST_F(TapeWindow, TheShuttleFollowsTheDeckCapabilities) {
    ASSERT_NE(Open({}), nullptr);
    EXPECT_EQ(GetScrollPos(Control(30), SB_CTL), 3);
    EXPECT_EQ(win::WindowText(Control(50)), "0 x");
    SendMessageA(window_, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(GetScrollPos(Control(30), SB_CTL), 4);
    // The thumb's place in the high word is 0, yet the bar goes to 3 and the deck gets "Shuttle
    // 3": the end of a drag brings the shuttle to rest.
    SendMessageA(window_, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(Control(30)));
    EXPECT_EQ(GetScrollPos(Control(30), SB_CTL), 3);
    EXPECT_NE(DeckCalls().find("Shuttle 4"), std::string::npos);
    EXPECT_NE(DeckCalls().find("Shuttle 3"), std::string::npos);
    Exit();

    // Changed between two windows, so that the second opens with it. A scroll message sent
    // although the bar is disabled must not reach the deck.
    Fake<void(uint32_t, int)>("FakeDeck_SetInfo")(
        DeckControl::kAll & ~(DeckControl::kShuttle | DeckControl::kStop), 7);
    Back = {};
    ASSERT_NE(Open({}), nullptr);
    const std::string before = DeckCalls();
    SendMessageA(window_, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(DeckCalls(), before);
    EXPECT_FALSE(IsWindowEnabled(Control(6)));
    EXPECT_FALSE(IsWindowEnabled(Control(30)));
    EXPECT_TRUE(IsWindowEnabled(Control(4)));
}

// Without speed names the deck's information counts as missing altogether: control 4 is off
// although the deck claims all capabilities.
TEST_F(TapeWindow, ADeckWithoutSpeedNamesReadsError) {
    Fake<void(uint32_t, int)>("FakeDeck_SetInfo")(DeckControl::kAll, 0);
    const test::Messages messages;
    ASSERT_NE(Open({}), nullptr);
    EXPECT_EQ(messages.Count(Text::TapeNoDeviceInformation), 1);
    EXPECT_EQ(win::WindowText(Control(50)), "Error");
    EXPECT_FALSE(IsWindowEnabled(Control(4)));
}

// The window stays of use for typing a list, so the exit is enabled while the commands to the tape
// are not.
TEST_F(TapeWindow, WithoutADeckTheTransportIsOff) {
    const test::Messages messages;
    const HWND window = OpenWithoutDeck(25);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(messages.Count(Text::TapeDeckSettingsMissing), 1);
    for (const int id : {4, 6, 9, 12, 15, 19, 20, 26}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Control(18)));
}

// The wrong name is no error: another deck is taken, and its model replaces the name in the ini by
// the time the window has closed.
TEST_F(TapeWindow, AModelThatNamesNoDeckTakesTheFirstThatLoads) {
    OpenIni()->SetString("DeckControl", "Model", "no such deck");
    ASSERT_NE(Open({}), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Control(4)));
    Exit();
    EXPECT_STREQ(OpenIni()->GetString("DeckControl", "Model"), "FAKE-DECK-1");
}

// Compared to the character, as the columns are padded with spaces. The empty row is logged too,
// with zero points and the tape and tracks of the clip above, although it is not handed back.
TEST_F(TapeWindow, ClosingLogsTheClipList) {
    ASSERT_NE(Open({Clip("shore", 90000, 90045)}), nullptr);
    Exit();
    std::ifstream file(Installed().folder + "BC_" + win::UserName() + "_Test Deck.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(
        text.str().ends_with(" Close Batch Capture: \n"
                             "N    Time In: \t  Time Out: \t V A\tTape:        FileName:       Notes:    \n\n"
                             "1    01:00:00:00    01:00:01:20\tv a    tape1        shore               \n"
                             "2    00:00:00:00    00:00:00:00\tv a    tape1                            \n"))
        << text.str();
}

}  // namespace
