// Opening the tape window from the editor's File menu, with and without a deck, as a user does.
#include <algorithm>
#include <cctype>
#include <fstream>

#include "tests/e2e/editor_steps.h"
#include "tests/editor/bins/e2e/bins_fixture.h"
#include "tests/support/messages.h"
#include "tests/support/screenshots.h"

namespace {

constexpr int kPlay = 4;
constexpr int kEject = 8;
constexpr int kExit = 18;
constexpr int kRewind = 19;
constexpr int kTimecode = 24;
constexpr int kOptions = 29;
constexpr int kShuttleLabel = 50;
constexpr int kSetupDeck = 1050;
constexpr int kBatchCaptureEntry = 7, kPrintToTapeEntry = 12;
constexpr int kPatienceMs = 10'000;

class TapeStart : public BinsFixture, protected test::EditorSteps {
protected:
    TapeStart() : EditorSteps(editor) {
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
        // The DV modules have nothing to do with tape here, and ask for DV devices at the start.
        for (const char* module : {"dvoutput.vxf", "dvingest.vxf"})
            DeleteFileA((editor.Folder() + module).c_str());
        EXPECT_TRUE(CopyFileA(test::Fake("blank_player.vxf").c_str(), (editor.Folder() + "blank.vxf").c_str(),
                              FALSE));
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "BLANK-PLAYER");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistImplementationId", "BLANK-PLAYER");
    }

    ~TapeStart() override {
        for (const HWND marker : markers_) DestroyWindow(marker);
    }

    // A clip on the timeline, for Print to Tape to have a program.
    void StartWithAProgram() {
        Start();
        AddMovie("clip.avi", 2);
        QuickAdd(0);
    }

    // File > Batch Capture, accepting the bin selector with Return.
    void ChooseBatchCapture(const std::string& shot) {
        FileMenu(kBatchCaptureEntry);
        const HWND selector = editor.WaitForDialog("Batch capture bin selector");
        editor.SaveScreenshot(shot + "_bins");
        Accept(selector);
    }

    void ChoosePrintToTape() {
        FileMenu(kPrintToTapeEntry, VK_RIGHT);
        editor.Key(VK_RETURN);
    }

    // The box's face is light, the editor's windows dark.
    bool InSight(HWND box) {
        const test::Picture seen = editor.Capture(box);
        const uint8_t* face = seen.At(4, 4);
        return face[0] > 200 && face[1] > 200 && face[2] > 200;
    }

    // The message that the tape window's start shows: in front of the editor's windows, it takes the key
    // that the user presses.
    void AnswerStartMessage(const std::string& text, const std::string& shot, int key = VK_RETURN) {
        HWND box = nullptr;
        editor.WaitUntil("the message \"" + text + "\"",
                         [&] { return test::Editor::IsMessageBox(box = editor.FrontDialog()); });
        EXPECT_NE(test::Editor::MessageText(box).find(text), std::string::npos)
            << test::Editor::MessageText(box);
        editor.SaveScreenshot(shot);
        EXPECT_EQ(GetForegroundWindow(), box);
        // A click or a double click on a window that it blocks leaves the box in sight.
        POINT inBin{100, 300};
        ClientToScreen(root, &inBin);
        for (const char* click : {"click 1", "click --repeat 2 --delay 60 1"}) {
            test::Shell(media::Format("xdotool mousemove %ld %ld %s", inBin.x, inBin.y, click));
            AwaitWindowManager();
            EXPECT_TRUE(test::WaitUntil([&] { return InSight(box); }, kPatienceMs)) << "after " << click;
            editor.SaveScreenshot(shot + "_after_" + (click[6] == '-' ? "double_click" : "click"));
        }
        // It belongs to the main window that it blocks, which the window manager keeps it above.
        EXPECT_EQ(GetWindow(box, GW_OWNER), editor.Main());
        editor.HoldKey(key, true);
        editor.HoldKey(key, false);
        editor.WaitUntil("the message to be answered", [&] { return !IsWindow(box); });
    }

    // A press and release where the pointer is moved to, which the editor's driver would refuse while a
    // message box is up.
    void ClickOnScreen(HWND window, POINT point) {
        ClientToScreen(window, &point);
        test::Shell(media::Format("xdotool mousemove %ld %ld", point.x, point.y));
        editor.MouseDown();
        editor.MouseUp();
    }

    static RECT ScreenRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    // Whether the screen shows a light face over most of `area`, leaving out what `covered` hides. The
    // tape window's list and the boxes are light, the editor's windows dark.
    static bool LightOver(RECT area, RECT covered = {}) {
        const test::Picture seen = test::CaptureScreen(area);
        int light = 0, looked = 0;
        for (int y = 0; y < seen.height; y += 4) {
            for (int x = 0; x < seen.width; x += 4) {
                if (PtInRect(&covered, {area.left + x, area.top + y})) continue;
                const uint8_t* pixel = seen.At(x, y);
                ++looked;
                light += pixel[0] > 120 && pixel[1] > 120 && pixel[2] > 120;
            }
        }
        return looked > 0 && light * 10 >= looked * 8;
    }

    // The tape window's list, where it lies over `window`, shows on the screen.
    static bool TapeOver(HWND tape, HWND window, RECT covered = {}) {
        RECT area;
        const RECT list = ScreenRect(FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr));
        const RECT below = ScreenRect(window);
        return IntersectRect(&area, &list, &below) && LightOver(area, covered);
    }

    // How the window manager stacks the desk's windows, as X windows from the bottom up.
    static std::vector<uintptr_t> Stacking() {
        std::vector<uintptr_t> windows;
        const std::string listed = test::Shell("xprop -root _NET_CLIENT_LIST_STACKING");
        for (size_t at = listed.find("0x"); at != std::string::npos; at = listed.find("0x", at + 2))
            windows.push_back(std::stoull(listed.substr(at), nullptr, 16));
        return windows;
    }

    static uintptr_t XWindow(HWND window) {
        return reinterpret_cast<uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
    }

    // The editor's own windows, which the tape window disables.
    std::vector<HWND> EditorWindows() {
        const DWORD thread = GetWindowThreadProcessId(editor.Main(), nullptr);
        std::vector<HWND> windows = editor.TopLevelWindows();
        std::erase_if(windows,
                      [&](HWND window) { return GetWindowThreadProcessId(window, nullptr) != thread; });
        return windows;
    }

    // Whether the window manager shows `front`, in that order from the bottom up, above all of `behind`.
    static bool StackedAbove(const std::vector<HWND>& front, const std::vector<HWND>& behind) {
        const std::vector<uintptr_t> stacking = Stacking();
        const auto place = [&](HWND window) -> ptrdiff_t {
            const auto found = std::ranges::find(stacking, XWindow(window));
            return found == stacking.end() ? -1 : found - stacking.begin();
        };
        ptrdiff_t below = -1;
        for (const HWND window : behind) below = std::max(below, place(window));
        for (const HWND window : front) {
            const ptrdiff_t at = place(window);
            if (at <= below) return false;
            below = at;
        }
        return true;
    }

    // A point of the window's client area that the tape window leaves in sight: right of it, else below.
    static POINT BesideTape(HWND window, HWND tape) {
        RECT free = win::ClientRect(window);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&free), 2);
        const RECT covered = ScreenRect(tape);
        if (free.right > covered.right + 20) {
            free.left = std::max(free.left, covered.right);
        } else {
            free.top = std::max(free.top, covered.bottom);
        }
        POINT point{(free.left + free.right) / 2, (free.top + free.bottom) / 2};
        ScreenToClient(window, &point);
        return point;
    }

    // What a user presses of the editor while the tape window has it disabled: `input` is xdotool's, at
    // `point` on the screen.
    struct EditorPress {
        std::string name;
        HWND window;
        POINT point;
        std::string input;
    };
    std::vector<EditorPress> EditorPresses(HWND tape) {
        HWND playback = nullptr, source = nullptr;
        for (const HWND monitor : editor.FindAll("Preview")) {
            if (test::Editor::Text(monitor) == "Playback") playback = monitor;
            if (test::Editor::Text(monitor) == "Source 1") source = monitor;
        }
        const HWND main = editor.Main();
        const auto onScreen = [](HWND window, POINT point) {
            ClientToScreen(window, &point);
            return point;
        };
        // The window manager draws the captions, above the windows' own rectangles; `x` from the right,
        // where the tape window leaves them in sight.
        const auto caption = [](HWND window, int x) {
            const RECT rect = ScreenRect(window);
            return POINT{rect.right - x, rect.top - 10};
        };
        const auto beside = [&](HWND window, int dx) {
            POINT point = onScreen(window, BesideTape(window, tape));
            point.x += dx;
            return point;
        };
        const std::string kSingle = "click 1", kDouble = "click --repeat 2 --delay 60 1",
                          kTriple = "click --repeat 3 --delay 60 1";
        return {
            {"a click on the menu bar", main, onScreen(main, {12, -10}), kSingle},
            {"a double click on the menu bar", main, onScreen(main, {60, -10}), kDouble},
            {"a triple click on the menu bar", main, onScreen(main, {110, -10}), kTriple},
            {"a click on the editor's caption", main, caption(main, 300), kSingle},
            {"a double click on the editor's caption", main, caption(main, 200), kDouble},
            {"a click on the bin", root, beside(root, 0), kSingle},
            {"a right click on the bin", root, beside(root, 20), "click 3"},
            {"a right double click on the bin", root, beside(root, -20), "click --repeat 2 --delay 60 3"},
            {"a click on the Playback monitor", playback, beside(playback, 0), kSingle},
            {"a double click on the Playback monitor", playback, beside(playback, 20), kDouble},
            {"a double click on the Source 1 monitor", source, beside(source, 0), kDouble},
            // Over the editor's window, whose turn comes next.
            {"Alt+Tab", main, onScreen(main, {300, 300}), "key alt+Tab"},
        };
    }

    // Presses as the row says, and waits until the window manager has dealt with it.
    void Press(const EditorPress& press) {
        test::Shell(
            media::Format("xdotool mousemove %ld %ld %s", press.point.x, press.point.y, press.input.c_str()));
        AwaitWindowManager();
    }

    // The window manager raises these windows of the test's own on request, after all input before.
    HWND markers_[2] = {};

    void AwaitWindowManager() {
        if (!markers_[0]) {
            for (int i = 0; i < 2; ++i) {
                markers_[i] = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "marker",
                                              WS_OVERLAPPED | WS_CAPTION, 1120 + 80 * i, 1000, 60, 20,
                                              nullptr, nullptr, nullptr, nullptr);
                ShowWindow(markers_[i], SW_SHOWNOACTIVATE);
            }
            ASSERT_TRUE(test::WaitUntil(
                [&] {
                    const auto stacking = Stacking();
                    return std::ranges::count(stacking, XWindow(markers_[0])) +
                               std::ranges::count(stacking, XWindow(markers_[1])) ==
                           2;
                },
                kPatienceMs));
        }
        const auto above = [&](int upper) {
            const auto stacking = Stacking();
            return std::ranges::find(stacking, XWindow(markers_[upper])) >
                   std::ranges::find(stacking, XWindow(markers_[1 - upper]));
        };
        const int lower = above(0) ? 1 : 0;
        test::Shell(media::Format("xdotool windowraise %llu",
                                  static_cast<unsigned long long>(XWindow(markers_[lower]))));
        ASSERT_TRUE(test::WaitUntil([&] { return above(lower); }, kPatienceMs))
            << "the window manager to raise the marker";
    }

    // The windows in front, from the bottom up, stay above the editor's and have the keyboard, whatever
    // the user presses of the editor.
    void PressesLeaveInFront(const std::vector<EditorPress>& presses, const std::vector<HWND>& front,
                             const std::string& shot) {
        const std::vector<HWND> behind = EditorWindows();
        for (const HWND window : behind) ASSERT_FALSE(IsWindowEnabled(window)) << test::Editor::Text(window);
        const RECT boxRect = front.size() > 1 ? ScreenRect(front.back()) : RECT{};
        for (const auto& press : presses) {
            ASSERT_TRUE(press.window) << press.name;
            Press(press);
            EXPECT_TRUE(test::WaitUntil(
                [&] {
                    return StackedAbove(front, behind) && GetForegroundWindow() == front.back() &&
                           TapeOver(front[0], press.window, boxRect);
                },
                kPatienceMs))
                << "in front after " << press.name;
            std::string name = press.name;
            std::ranges::replace_if(
                name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
            editor.SaveScreenshot(shot + name);
        }
    }

    // Presses the tape window's button and waits for the message that the tape window shows for it.
    HWND PressForMessage(HWND tape, int button, const std::string& text) {
        const HWND pressed = GetDlgItem(tape, button);
        ClickOnScreen(pressed, test::Editor::Middle(pressed));
        HWND box = nullptr;
        // Polled without the driver's own wait, which takes a box that has not made all its buttons yet
        // for one that nobody asked for.
        EXPECT_TRUE(test::WaitUntil([&] { return test::Editor::IsMessageBox(box = editor.FrontDialog()); },
                                    kPatienceMs))
            << "the message \"" << text << "\"";
        editor.Sync();
        EXPECT_NE(test::Editor::MessageText(box).find(text), std::string::npos)
            << test::Editor::MessageText(box);
        EXPECT_EQ(GetForegroundWindow(), box);
        return box;
    }

    // The message of the 9-pin deck's reader that the deck does not answer, once it is up.
    HWND DeckMessage() {
        HWND box = nullptr;
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                for (const HWND window : editor.TopLevelWindows()) {
                    if (test::Editor::IsMessageBox(window) &&
                        test::Editor::MessageText(window).find("can't access the tape machine") !=
                            std::string::npos)
                        box = window;
                }
                return box != nullptr;
            },
            kPatienceMs))
            << "the deck's message";
        editor.SaveScreenshot("tape_silent_message");
        return box;
    }

    // The key goes to the window in front, which it closes.
    void AnswerWithKey(HWND window, int key) {
        editor.HoldKey(key, true);
        editor.HoldKey(key, false);
        EXPECT_TRUE(test::WaitUntil([&] { return !IsWindow(window); }, kPatienceMs))
            << test::Editor::Text(window) << " to be answered";
    }

    void AnswerWithReturn(HWND box) {
        editor.HoldKey(VK_RETURN, true);
        editor.HoldKey(VK_RETURN, false);
        editor.WaitUntil("the message to be answered", [&] { return !IsWindow(box); });
    }

    HWND TapeWindow(const char* title, const std::string& shot) {
        HWND tape = nullptr;
        editor.WaitUntil(std::string("the window ") + title,
                         [&] { return (tape = FindWindowA("TOPCLASS", title)) && IsWindowVisible(tape); });
        editor.WaitUntil("the tape window in front", [&] { return GetForegroundWindow() == tape; });
        editor.SaveScreenshot(shot);
        return tape;
    }

    // By the window's Exit button.
    void CloseTapeWindow(HWND tape) {
        editor.Click(GetDlgItem(tape, kExit));
        editor.WaitUntil("the editor to be given back",
                         [&] { return !IsWindow(tape) && IsWindowEnabled(editor.Main()); });
    }
};

class TapeStartWithoutADeck : public TapeStart {
protected:
    TapeStartWithoutADeck() {
        for (const char* deck : {"dvtransport.vxf", "serialdeck.vxf", "StudioDeck.vxf"})
            DeleteFileA((editor.Folder() + deck).c_str());
    }
};

constexpr char kNoDeck[] = "The settings for the VTR you have selected can not be found.";

TEST_F(TapeStartWithoutADeck, TheDeckMessageComesToTheFrontAndBothCommandsWorkAfter) {
    StartWithAProgram();
    ChooseBatchCapture("tape_start_no_deck");
    AnswerStartMessage(kNoDeck, "tape_start_no_deck_message");
    HWND tape = TapeWindow("Batch Capture", "tape_start_no_deck_window");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tape, kPlay)));
    CloseTapeWindow(tape);

    ChoosePrintToTape();
    AnswerStartMessage(kNoDeck, "tape_start_no_deck_print_message");
    tape = TapeWindow("Print to Tape", "tape_start_no_deck_print_window");
    CloseTapeWindow(tape);

    // Escape answers the message as well: the window opens all the same.
    ChooseBatchCapture("tape_start_no_deck_again");
    AnswerStartMessage(kNoDeck, "tape_start_no_deck_again_message", VK_ESCAPE);
    CloseTapeWindow(TapeWindow("Batch Capture", "tape_start_no_deck_again_window"));
}

// As on a computer without serial ports, where the 9-pin deck is the only one there is.
class TapeStartWithoutSerialPorts : public TapeStart {
protected:
    TapeStartWithoutSerialPorts() {
        DeleteFileA((editor.Folder() + "dvtransport.vxf").c_str());
        editor.WriteSetting("DeckControl", "Model", "StudioDeck");
        test::Shell(
            "mkdir -p \"$WINEPREFIX/ports\" && mv \"$WINEPREFIX\"/dosdevices/com* \"$WINEPREFIX/ports/\"");
    }
    ~TapeStartWithoutSerialPorts() override {
        test::Shell("mv \"$WINEPREFIX\"/ports/* \"$WINEPREFIX/dosdevices/\" && rmdir \"$WINEPREFIX/ports\"");
    }
};

constexpr char kNoSerialPort[] = "Unable to open a Serial Port.";

TEST_F(TapeStartWithoutSerialPorts, EitherAnswerToTheDeckMessageOpensTheWindowAndBothCommandsWorkAfter) {
    StartWithAProgram();
    ChooseBatchCapture("tape_start_no_port");
    AnswerStartMessage(kNoSerialPort, "tape_start_no_port_message", VK_ESCAPE);
    CloseTapeWindow(TapeWindow("Batch Capture", "tape_start_no_port_window"));

    ChoosePrintToTape();
    AnswerStartMessage(kNoSerialPort, "tape_start_no_port_print_message", VK_ESCAPE);
    CloseTapeWindow(TapeWindow("Print to Tape", "tape_start_no_port_print_window"));

    ChooseBatchCapture("tape_start_no_port_again");
    AnswerStartMessage(kNoSerialPort, "tape_start_no_port_again_message");
    CloseTapeWindow(TapeWindow("Batch Capture", "tape_start_no_port_again_window"));
}

// A transport button tells at once that the deck cannot be reached, as the line to it never opened; the
// shuttle label then reads as the tape stands, not as the command would have had it.
TEST_F(TapeStartWithoutSerialPorts, PlayAndRewindSayAtOnceThatTheDeckFailed) {
    StartWithAProgram();
    ChooseBatchCapture("tape_start_no_port_play");
    AnswerStartMessage(kNoSerialPort, "tape_start_no_port_play_message");
    const HWND tape = TapeWindow("Batch Capture", "tape_start_no_port_play_window");
    const HWND label = GetDlgItem(tape, kShuttleLabel);
    const std::string resting = test::Editor::Text(label);
    for (const auto& [button, name] : {std::pair{kPlay, "Play"}, {kRewind, "FF/Rew"}}) {
        const HWND box = PressForMessage(tape, button, "VTR Device Error");
        EXPECT_NE(test::Editor::MessageText(box).find(name), std::string::npos)
            << test::Editor::MessageText(box);
        editor.SaveScreenshot(std::string("tape_start_no_port_") + std::to_string(button));
        AnswerWithReturn(box);
        editor.WaitUntil("the shuttle label to read \"" + resting + "\" again after " + name,
                         [&] { return test::Editor::Text(label) == resting; });
    }
    editor.SaveScreenshot("tape_start_no_port_after_failures");
    CloseTapeWindow(tape);
}

class TapeStartWithTheDeck : public TapeStart {
protected:
    TapeStartWithTheDeck() {
        test::WriteBytes(editor.Folder() + "tape_deck.vxf", test::ReadBytes(test::Fake("tape_deck.vxf")));
        editor.WriteSetting("DeckControl", "Model", "FAKE-DECK-1");
    }
};

TEST_F(TapeStartWithTheDeck, WhateverIsPressedOfTheEditorTheTapeWindowStaysInFront) {
    StartWithAProgram();
    ChooseBatchCapture("tape_front");
    const HWND tape = TapeWindow("Batch Capture", "tape_front_window");
    PressesLeaveInFront(EditorPresses(tape), {tape}, "tape_front_after_");
    CloseTapeWindow(tape);
}

// The deck refuses Eject, which the tape window answers with a message of its own thread.
class TapeStartWithARefusingDeck : public TapeStartWithTheDeck {
protected:
    TapeStartWithARefusingDeck() { std::ofstream(editor.Folder() + "tape_deck.ini") << "[Deck]\nRefuse=6\n"; }
};

// A refused Play leaves the tape standing, and the shuttle label says so once the message is answered.
class TapeStartWithADeckThatRefusesPlay : public TapeStartWithTheDeck {
protected:
    TapeStartWithADeckThatRefusesPlay() {
        std::ofstream(editor.Folder() + "tape_deck.ini") << "[Deck]\nRefuse=1\n";
    }
};

TEST_F(TapeStartWithADeckThatRefusesPlay, TheShuttleLabelReadsAsTheTapeStands) {
    StartWithAProgram();
    ChooseBatchCapture("tape_refused_play");
    const HWND tape = TapeWindow("Batch Capture", "tape_refused_play_window");
    const HWND label = GetDlgItem(tape, kShuttleLabel);
    const std::string resting = test::Editor::Text(label);
    AnswerWithReturn(PressForMessage(tape, kPlay, "can not connect with your VTR or camera"));
    editor.WaitUntil("the shuttle label to read \"" + resting + "\" again",
                     [&] { return test::Editor::Text(label) == resting; });
    editor.SaveScreenshot("tape_refused_play_after");
    CloseTapeWindow(tape);
}

TEST_F(TapeStartWithARefusingDeck, TheTapeWindowsMessageStaysInFrontWithTheWindowWhateverIsPressed) {
    StartWithAProgram();
    ChooseBatchCapture("tape_box_front");
    const HWND tape = TapeWindow("Batch Capture", "tape_box_front_window");
    const auto presses = EditorPresses(tape);
    const HWND box = PressForMessage(tape, kEject, "can not connect with your VTR or camera");
    editor.SaveScreenshot("tape_box_front_message");
    PressesLeaveInFront(presses, {tape, box}, "tape_box_front_after_");

    // A click on the tape window itself, which the message blocks, leaves it in front too.
    ClickOnScreen(tape, {20, 100});
    AwaitWindowManager();
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            return GetForegroundWindow() == box && StackedAbove({tape, box}, EditorWindows());
        },
        kPatienceMs));
    // The message that the user sees takes the key.
    editor.HoldKey(VK_ESCAPE, true);
    editor.HoldKey(VK_ESCAPE, false);
    editor.WaitUntil("the message to be answered", [&] { return !IsWindow(box); });
    editor.WaitUntil("the tape window in front",
                     [&] { return GetForegroundWindow() == tape && StackedAbove({tape}, EditorWindows()); });
    editor.SaveScreenshot("tape_box_front_answered");
    CloseTapeWindow(tape);
}

// The 9-pin deck on a line where nothing answers: its reader tells of it from a thread of its own.
class TapeStartWithASilentDeck : public TapeStart {
protected:
    TapeStartWithASilentDeck() {
        DeleteFileA((editor.Folder() + "dvtransport.vxf").c_str());
        editor.WriteSetting("DeckControl", "Model", "StudioDeck");
    }
};

TEST_F(TapeStartWithASilentDeck, TheDecksMessagesStayInFrontOfTheTapeWindowAndItsDialogsAndTakeTheKey) {
    StartWithAProgram();
    ChooseBatchCapture("tape_silent");
    HWND box = DeckMessage();
    const HWND tape = FindWindowA("TOPCLASS", "Batch Capture");
    ASSERT_TRUE(tape && IsWindowVisible(tape));
    PressesLeaveInFront(EditorPresses(tape), {tape, box}, "tape_silent_after_");
    // The message blocks the tape window too, whose options would open behind it.
    EXPECT_FALSE(IsWindowEnabled(tape));
    ClickOnScreen(GetDlgItem(tape, kOptions), {12, 10});
    AwaitWindowManager();
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            return GetForegroundWindow() == box && StackedAbove({tape, box}, EditorWindows());
        },
        kPatienceMs));
    EXPECT_FALSE(FindWindowA(nullptr, "Batch capture - options"));
    AnswerWithKey(box, VK_RETURN);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return GetForegroundWindow() == tape && StackedAbove({tape}, EditorWindows()); }, kPatienceMs))
        << "the tape window in front";

    // Set up again from the tape window's options, the deck opens anew and tells of the silence again, over
    // the options and its own dialog.
    ClickOnScreen(GetDlgItem(tape, kOptions), {12, 10});
    const HWND options = editor.WaitForDialog("Batch capture - options");
    const HWND setup = GetDlgItem(options, kSetupDeck);
    ClickOnScreen(setup, test::Editor::Middle(setup));
    box = DeckMessage();
    HWND deckOptions = nullptr;
    ASSERT_TRUE(test::WaitUntil([&] { return (deckOptions = FindWindowA(nullptr, "Device - options")); },
                                kPatienceMs))
        << "the deck's options";
    PressesLeaveInFront(EditorPresses(tape), {tape, options, deckOptions, box}, "tape_silent_options_after_");
    AnswerWithKey(box, VK_RETURN);
    ASSERT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == deckOptions; }, kPatienceMs))
        << "the deck's options in front";
    AnswerWithKey(deckOptions, VK_ESCAPE);

    // The deck opens once more with the settings it had: its message comes over the options.
    box = DeckMessage();
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            return GetForegroundWindow() == box && StackedAbove({tape, options, box}, EditorWindows());
        },
        kPatienceMs))
        << "the deck's message in front of the options";
    AnswerWithKey(box, VK_RETURN);
    ASSERT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == options; }, kPatienceMs))
        << "the options in front";
    AnswerWithKey(options, VK_ESCAPE);
    editor.WaitUntil("the tape window in front", [&] { return GetForegroundWindow() == tape; });
    editor.SaveScreenshot("tape_silent_answered");
    CloseTapeWindow(tape);
}

// A deck that warns from a thread of its own while the tape window is being opened, as the 9-pin deck may
// of a silent line: its message is up before the window.
class TapeStartWithADeckThatWarnsFirst : public TapeStartWithTheDeck {
protected:
    TapeStartWithADeckThatWarnsFirst() {
        std::ofstream(editor.Folder() + "tape_deck.ini") << "[Deck]\nWarnAtOpen=1\n";
    }
};

TEST_F(TapeStartWithADeckThatWarnsFirst, TheMessageComesOverTheTapeWindowBlocksItAndLeavesTheEditorDisabled) {
    StartWithAProgram();
    ChooseBatchCapture("tape_warned_first");
    const HWND box = DeckMessage();
    HWND tape = nullptr;
    editor.WaitUntil("the tape window", [&] {
        return (tape = FindWindowA("TOPCLASS", "Batch Capture")) && IsWindowVisible(tape);
    });
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            return GetForegroundWindow() == box && StackedAbove({tape, box}, EditorWindows()) && InSight(box);
        },
        kPatienceMs))
        << "the deck's message in front of the tape window";
    editor.SaveScreenshot("tape_warned_first_window");
    // As a message that comes after the window, it blocks the window, whose options would open behind it.
    EXPECT_FALSE(IsWindowEnabled(tape));
    const auto presses = EditorPresses(tape);
    PressesLeaveInFront(presses, {tape, box}, "tape_warned_first_after_");
    ClickOnScreen(GetDlgItem(tape, kOptions), {12, 10});
    AwaitWindowManager();
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            return GetForegroundWindow() == box && StackedAbove({tape, box}, EditorWindows());
        },
        kPatienceMs))
        << "the deck's message in front after a click on the options";
    EXPECT_FALSE(FindWindowA(nullptr, "Batch capture - options"));
    AnswerWithKey(box, VK_RETURN);
    ASSERT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == tape; }, kPatienceMs))
        << "the tape window in front";
    // The editor stays disabled for the tape window, and below it.
    PressesLeaveInFront(presses, {tape}, "tape_warned_first_answered_after_");
    // Now the options open over the tape window, which they belong to.
    ClickOnScreen(GetDlgItem(tape, kOptions), {12, 10});
    const HWND options = editor.WaitForDialog("Batch capture - options");
    EXPECT_EQ(GetWindow(options, GW_OWNER), tape);
    PressesLeaveInFront(presses, {tape, options}, "tape_warned_first_options_after_");
    AnswerWithKey(options, VK_ESCAPE);
    editor.WaitUntil("the tape window in front", [&] { return GetForegroundWindow() == tape; });
    CloseTapeWindow(tape);
}

TEST_F(TapeStartWithTheDeck, TheTapeWindowDrivesTheDeckAndACancelledStartLeavesBothCommands) {
    StartWithAProgram();
    ChooseBatchCapture("tape_start_deck");
    HWND tape = TapeWindow("Batch Capture", "tape_start_deck_window");
    const HWND timecode = GetDlgItem(tape, kTimecode);
    editor.Click(GetDlgItem(tape, kPlay));
    editor.WaitUntil("the tape to move", [&] { return test::Editor::Text(timecode) >= " 00:00:01:00"; });
    editor.SaveScreenshot("tape_start_deck_playing");
    CloseTapeWindow(tape);

    // Cancelled in the bin selector: nothing opens, and both commands work as before.
    FileMenu(kBatchCaptureEntry);
    const HWND selector = editor.WaitForDialog("Batch capture bin selector");
    editor.Key(VK_ESCAPE);
    editor.WaitUntil("the selector to close", [&] { return !IsWindow(selector); });
    editor.Sync();
    EXPECT_EQ(FindWindowA("TOPCLASS", nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(editor.Main()));

    ChoosePrintToTape();
    CloseTapeWindow(TapeWindow("Print to Tape", "tape_start_deck_print_window"));
    ChooseBatchCapture("tape_start_deck_again");
    CloseTapeWindow(TapeWindow("Batch Capture", "tape_start_deck_again_window"));
}

}  // namespace
