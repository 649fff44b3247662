// Opening the tape window from the editor's File menu, with and without a deck, as a user does.
#include <algorithm>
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
constexpr int kShuttleLabel = 50;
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
        // A click on a window that it blocks leaves the box in sight.
        POINT inBin{100, 300};
        ClientToScreen(root, &inBin);
        test::Shell(media::Format("xdotool mousemove %ld %ld", inBin.x, inBin.y));
        editor.MouseDown();
        editor.MouseUp();
        EXPECT_TRUE(test::WaitUntil([&] { return InSight(box); }, kPatienceMs));
        editor.SaveScreenshot(shot + "_after_click");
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

    // What a user clicks of the editor while the tape window has it disabled.
    struct EditorSpot {
        const char* name;
        HWND window;
        POINT point;
    };
    std::vector<EditorSpot> EditorSpots(HWND tape) {
        HWND playback = nullptr;
        for (const HWND monitor : editor.FindAll("Preview")) {
            if (test::Editor::Text(monitor) == "Playback") playback = monitor;
        }
        return {{"menu_bar", editor.Main(), {12, -10}},
                {"bin", root, BesideTape(root, tape)},
                {"monitor", playback, BesideTape(playback, tape)}};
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

TEST_F(TapeStartWithTheDeck, AClickOnAWindowThatTheTapeWindowDisablesBringsItBack) {
    StartWithAProgram();
    ChooseBatchCapture("tape_front");
    const HWND tape = TapeWindow("Batch Capture", "tape_front_window");
    for (const auto& [name, window, point] : EditorSpots(tape)) {
        ASSERT_TRUE(window) << name;
        ASSERT_FALSE(IsWindowEnabled(window)) << name;
        editor.Click(window, point);
        editor.WaitUntil(std::string("the tape window in front after a click on the ") + name,
                         [&] { return GetForegroundWindow() == tape && TapeOver(tape, window); });
        editor.SaveScreenshot(std::string("tape_front_after_") + name);
    }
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

TEST_F(TapeStartWithARefusingDeck, TheTapeWindowsMessageStaysInFrontWithTheWindowWhateverIsClicked) {
    StartWithAProgram();
    ChooseBatchCapture("tape_box_front");
    const HWND tape = TapeWindow("Batch Capture", "tape_box_front_window");
    const auto spots = EditorSpots(tape);
    const HWND box = PressForMessage(tape, kEject, "can not connect with your VTR or camera");
    editor.SaveScreenshot("tape_box_front_message");

    for (const auto& [name, window, point] : spots) {
        ClickOnScreen(window, point);
        const RECT boxRect = ScreenRect(box);
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                return GetForegroundWindow() == box && LightOver(boxRect) && TapeOver(tape, window, boxRect);
            },
            kPatienceMs))
            << "the message and the tape window in front after a click on the " << name;
        editor.SaveScreenshot(std::string("tape_box_front_after_") + name);
    }
    // A click on the tape window itself, which the message blocks, leaves it in front too.
    ClickOnScreen(tape, {20, 100});
    EXPECT_TRUE(test::WaitUntil([&] { return GetForegroundWindow() == box && LightOver(ScreenRect(box)); },
                                kPatienceMs));
    AnswerWithReturn(box);
    editor.WaitUntil("the tape window in front",
                     [&] { return GetForegroundWindow() == tape && TapeOver(tape, editor.Main()); });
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
