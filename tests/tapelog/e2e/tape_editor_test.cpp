// The real tape window, opened from the editor's bin over the fake deck.
#include <fstream>
#include <sstream>

#include "editor/bins/resource.h"
#include "libs/media/scope_exit.h"
#include "tests/editor/bins/e2e/bins_fixture.h"
#include "tests/support/messages.h"
#include "tests/tapelog/e2e/tape_window_steps.h"

namespace {

constexpr int kVideoSettings = 0;
constexpr int kPlay = 4;
constexpr int kStop = 6;
constexpr int kExit = 18;
constexpr int kTimecode = 24;
constexpr int kPrint = 28;
constexpr int kCapture = 26;
constexpr int kCheckCell = 51;
constexpr int kInCell = 53;
constexpr int kRenameButton = 4;
constexpr int kYesButton = 6;
constexpr int kOutCell = 54;
constexpr int kFileCell = 55;
constexpr int kOptions = 29;
constexpr int kDeckList = 1010;
constexpr int kOptionsClose = 8;

// A transport button: the list pane shares id 0 with the video settings button.
HWND Button(HWND tape, int id) {
    for (HWND button = FindWindowExA(tape, nullptr, "ODBUTTON1", nullptr); button;
         button = FindWindowExA(tape, button, "ODBUTTON1", nullptr)) {
        if (GetDlgCtrlID(button) == id) return button;
    }
    return nullptr;
}

class TapeInEditor : public BinsFixture {
protected:
    // What the deck was asked, when its settings give it a log.
    std::string DeckCalls() const {
        std::ifstream file(test::Scratch("deck.log"));
        std::stringstream calls;
        calls << file.rdbuf();
        return calls.str();
    }

    // From the root bin's button.
    HWND OpenBatchCapture() { return test::OpenBatchCapture(editor, root); }

    TapeInEditor() {
        test::WriteBytes(editor.Folder() + "tape_deck.vxf", test::ReadBytes(test::Fake("tape_deck.vxf")));
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
        editor.WriteSetting("DeckControl", "Model", "FAKE-DECK-1");
        // The DV modules have nothing to do with tape here, and ask for DV devices at the start.
        for (const char* module : {"dvoutput.vxf", "dvingest.vxf"})
            DeleteFileA((editor.Folder() + module).c_str());
    }
};

TEST_F(TapeInEditor, AClipLoggedInTheTapeWindowArrivesInTheBin) {
    Start();
    const HWND tape = OpenBatchCapture();
    const HWND timecode = GetDlgItem(tape, kTimecode);

    editor.Click(GetDlgItem(tape, kPlay));
    editor.Click(timecode);
    editor.WaitUntil("the tape to move a second",
                     [&] { return test::Editor::Text(timecode) >= " 00:00:01:10"; });
    editor.Click(timecode);
    const HWND pane = FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr);
    const HWND row = GetDlgItem(pane, 0);
    const HWND file = GetDlgItem(row, kFileCell);
    editor.SaveScreenshot("tape_desk");
    editor.Click(file);
    editor.WaitUntil("the file cell to have the keyboard", [&] {
        GUITHREADINFO focus{sizeof focus};
        return GetGUIThreadInfo(GetWindowThreadProcessId(tape, nullptr), &focus) && focus.hwndFocus == file;
    });
    editor.Type("shore");
    editor.WaitUntil("the name", [&] { return test::Editor::Text(file) == "shore"; });
    editor.SaveScreenshot("tape_window", tape);
    editor.Click(GetDlgItem(tape, kExit));

    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
    // The editor has a recorder of sound only, so the clip is logged for its sound.
    EXPECT_EQ(Cells(root), Texts{"shore"});
}

class TapeCapture : public TapeInEditor {
protected:
    TapeCapture() {
        test::Shell("mkdir -p final/DEFAULT");
        for (const char* list : {"FINAL_VIDEO_DIRECTORIES", "FINAL_AUDIO_DIRECTORIES"})
            editor.WriteSetting(list, "VName0", test::Scratch("final\\DEFAULT\\"));
        // The camera records the picture, the sound card what is played.
        test::WriteBytes(editor.Folder() + "camera.vxf", test::ReadBytes(test::Fake("camera.vxf")));
        // Slow enough for the camera, which writes a frame each time it is asked where it is.
        std::ofstream(editor.Folder() + "tape_deck.ini")
            << "[Deck]\nPlaySpeed=0.5\nLog=" << test::Scratch("deck.log") << "\n";
    }

    // A row's window; a run's sort makes the rows' windows anew.
    static HWND Row(HWND tape, int index = 0) {
        return GetDlgItem(FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr), index);
    }

    // Into a row of the list.
    void LogClip(HWND tape, const std::string& in, const std::string& out, const std::string& name,
                 int index = 0) {
        const HWND row = Row(tape, index);
        TypeInto(GetDlgItem(row, kInCell), in);
        TypeInto(GetDlgItem(row, kOutCell), out);
        TypeInto(GetDlgItem(row, kFileCell), name);
    }

    void TypeInto(HWND cell, const std::string& text) { test::TypeIntoCell(editor, cell, text); }
};

TEST_F(TapeCapture, ACapturedClipHasItsFramesAndItsSound) {
    Start();
    const std::string player = test::Shell(
        "sox -n -r 48000 -c 2 -b 16 tone.wav synth 300 sine 1000 vol 0.3; paplay tone.wav >/dev/null 2>&1 & "
        "echo $!");
    const media::ScopeExit silence([&] { test::Shell("kill " + player); });
    const HWND tape = OpenBatchCapture();
    LogClip(tape, "00:00:10:00", "00:00:11:20", "shore");
    // The camera has nothing to set: its recorder opens again, and captures as before.
    editor.Click(Button(tape, kVideoSettings));
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Batch Capture completed");
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });

    // From the capture start to its end, the lead-out of 5 after the out point; the recorders start at the
    // frame before the start, with no board delay, and stop at the end's last frame.
    EXPECT_NE(DeckCalls().find("Play 0 250 300 10@249 11@299 0@249 0@299"), std::string::npos) << DeckCalls();
    // 45 frames and the lead-out of 5.
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "
                          "final/DEFAULT/shore.avi"),
              "50\n");
    EXPECT_NEAR(std::stod(test::Shell("soxi -D final/DEFAULT/shore.wav")), 2, 0.01);
    EXPECT_NEAR(std::stod(test::Shell("sox final/DEFAULT/shore.wav -n remix 1 stat -freq 2>&1 | "
                                      "grep '^[0-9]' | sort -gk2 | tail -1")),
                1000, 15);
    EXPECT_EQ(Cells(root), (Texts{"shore", "shore"}));
}

TEST_F(TapeCapture, AStopInsideAClipLeavesItToCaptureAgain) {
    Start();
    const HWND tape = OpenBatchCapture();
    LogClip(tape, "00:00:10:00", "00:00:20:00", "cut");
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    const HWND timecode = GetDlgItem(tape, kTimecode);
    editor.WaitUntil("the clip to run", [&] { return test::Editor::Text(timecode) >= " 00:00:11:00"; });
    editor.Click(GetDlgItem(tape, kStop));
    editor.AnswerMessage("The Batch Capture process has been interrupted.");
    // The row is checked still, and the file was closed: it reads.
    EXPECT_EQ(SendMessageA(GetDlgItem(Row(tape), kCheckCell), BM_GETCHECK, 0, 0), BST_CHECKED);
    const int frames =
        std::stoi(test::Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of "
                              "csv=p=0 final/DEFAULT/cut.avi"));
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 255);
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
}

TEST_F(TapeCapture, ClipsLoggedOutOfOrderAreCapturedInTapeOrder) {
    Start();
    const HWND tape = OpenBatchCapture();
    LogClip(tape, "00:00:20:00", "00:00:21:00", "later");
    // Return in the last row gives the list a row more.
    editor.Key(VK_RETURN);
    editor.WaitUntil("a second row", [&] { return Row(tape, 1) != nullptr; });
    LogClip(tape, "00:00:10:00", "00:00:11:00", "earlier", 1);
    editor.SaveScreenshot("tape_out_of_order", tape);
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Batch Capture completed");
    editor.SaveScreenshot("tape_in_order", tape);
    EXPECT_EQ(test::Editor::Text(GetDlgItem(Row(tape, 0), kFileCell)), "earlier");
    EXPECT_EQ(test::Editor::Text(GetDlgItem(Row(tape, 1), kFileCell)), "later");
    const std::string calls = DeckCalls();
    const size_t earlier = calls.find("Play 0 250 280");
    ASSERT_NE(earlier, std::string::npos) << calls;
    EXPECT_NE(calls.find("Play 0 500 530", earlier), std::string::npos) << calls;
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
}

TEST_F(TapeCapture, AClipThatCannotPrerollStopsTheRun) {
    Start();
    const HWND tape = OpenBatchCapture();
    LogClip(tape, "00:00:05:00", "00:00:06:00", "early");
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Attempted to preroll to before beginning of tape.");
    editor.AnswerMessage("The capturing process has been interrupted");
    EXPECT_EQ(SendMessageA(GetDlgItem(Row(tape), kCheckCell), BM_GETCHECK, 0, 0), BST_CHECKED);
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
}

TEST_F(TapeCapture, ACapturedClipCapturedAgainOffersItsFilesForDeletionWithoutARename) {
    Start();
    HWND tape = OpenBatchCapture();
    LogClip(tape, "00:00:10:00", "00:00:11:20", "shore");
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Batch Capture completed");
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });

    // The clip comes back from the bin as captured before, to be checked again.
    tape = OpenBatchCapture();
    const HWND row = Row(tape);
    EXPECT_EQ(test::Editor::Text(GetDlgItem(row, kFileCell)), "shore");
    EXPECT_EQ(test::Editor::Text(GetDlgItem(row, kOutCell)), " 00:00:12:00");
    editor.Click(GetDlgItem(row, kCheckCell));
    editor.Click(GetDlgItem(tape, kCapture));
    for (const char* medium : {"video", "audio"}) {
        // The editor's driver takes a dialog of buttons and texts for a message box.
        HWND offer = nullptr;
        ASSERT_TRUE(test::WaitUntil([&] {
            offer = editor.FrontDialog();
            return offer && test::Editor::Text(offer) == "Confirm file delete";
        }));
        EXPECT_EQ(GetDlgItem(offer, kRenameButton), nullptr) << "a clip captured before keeps its name";
        editor.AnswerMessage(std::string("delete the ") + medium + " file: shore ?", kYesButton);
    }
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Batch Capture completed");
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
    // The clip's points are now those of its file, and a clip captured before takes no lead-out again
    // (which would make 55).
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "
                          "final/DEFAULT/shore.avi"),
              "50\n");
}

class TapePrint : public TapeInEditor {
protected:
    TapePrint() {
        EXPECT_TRUE(CopyFileA(test::Fake("blank_player.vxf").c_str(), (editor.Folder() + "blank.vxf").c_str(),
                              FALSE));
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "BLANK-PLAYER");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistImplementationId", "BLANK-PLAYER");
        std::ofstream(editor.Folder() + "tape_deck.ini")
            << "[Deck]\nLog=" << test::Scratch("deck.log") << "\n";
    }

    // A movie of that many seconds on the composition, and the tape window that prints it.
    HWND OpenPrintToTape(const std::string& movie, int seconds) {
        AddMovie(movie, seconds, true);
        QuickAdd(0);
        // File > Print to Tape > Print to Tape RT (ALL): the thirteenth entry of the menu, and its first.
        editor.Click(editor.Main(), {12, -10});
        for (int entry = 0; entry < 13; ++entry) editor.Key(VK_DOWN);
        editor.Key(VK_RIGHT);
        editor.Key(VK_RETURN);
        HWND tape = nullptr;
        editor.WaitUntil("the tape window",
                         [&] { return (tape = FindWindowA("TOPCLASS", "Print to Tape")); });
        return tape;
    }

    // The same, printed by a crash record, which plays.
    HWND CrashRecord(const std::string& movie, int seconds) {
        const HWND tape = OpenPrintToTape(movie, seconds);
        editor.Click(GetDlgItem(tape, kPrint));
        editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
        editor.AnswerMessage("Do you want to crash record your project", IDYES);
        editor.AnswerMessage("Ready to start your video playing", IDYES);
        // The blank player never says where it is.
        editor.AnswerMessage("Unable to finish batch capturing");
        return tape;
    }
};

TEST_F(TapePrint, AProgramAtTheStartOfTheTapeIsCrashRecorded) {
    Start();
    const HWND tape = CrashRecord("clip.avi", 2);
    editor.AnswerMessage("Print to tape completed");
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });

    // From where the tape stood, for a day of tape at most; stopped after the program.
    const std::string calls = DeckCalls();
    EXPECT_NE(calls.find("Record 0 0 2160000"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Stop ", calls.find("Record 0")), std::string::npos) << calls;
}

TEST_F(TapePrint, AStopDuringACrashRecordInterruptsThePrint) {
    Start();
    const HWND tape = CrashRecord("long.avi", 20);
    // Twenty seconds of program are being recorded.
    editor.SaveScreenshot("tape_print_recording", tape);
    editor.Click(GetDlgItem(tape, kStop));
    editor.AnswerMessage("The print to tape process has been interrupted");
    editor.SaveScreenshot("tape_print_stopped", tape);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tape, kExit)));
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
    const std::string calls = DeckCalls();
    EXPECT_NE(calls.find("Kill", calls.find("Record 0")), std::string::npos) << calls;
}

// The print's row counts at the deck's rate: the program keeps its length in time, whichever deck the options
// choose, and the in point moves the out point along.
TEST_F(TapePrint, ThePrintRowCountsAtTheRateOfTheChosenDeck) {
    test::WriteBytes(editor.Folder() + "tape_deck_second.vxf",
                     test::ReadBytes(test::Fake("tape_deck_second.vxf")));
    std::ofstream(editor.Folder() + "tape_deck.ini", std::ios::app)
        << "[FAKE-DECK-3]\nRate=30000/1001\nDropFrame=1\n";
    Start();
    const HWND tape = OpenPrintToTape("clip.avi", 4);
    const HWND row = GetDlgItem(FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr), 0);
    const HWND in = GetDlgItem(row, kInCell);
    const HWND out = GetDlgItem(row, kOutCell);
    const auto points = [&] { return Texts{test::Editor::Text(in), test::Editor::Text(out)}; };
    const auto chooseDeck = [&](const std::string& name) {
        editor.Click(GetDlgItem(tape, kOptions));
        const HWND options = editor.WaitForDialog("Print to tape - options");
        editor.Choose(options, kDeckList, name);
        editor.Click(GetDlgItem(options, kOptionsClose));
        editor.WaitUntil("the options to close", [&] { return !IsWindow(options); });
    };
    EXPECT_EQ(points(), (Texts{" 00:00:00:00", " 00:00:04:00"}));

    // Four seconds are 120 frames at 29.97.
    chooseDeck("Second Deck");
    EXPECT_EQ(points(), (Texts{" 00:00:00,00", " 00:00:04,00"}));
    test::TypeIntoCell(editor, in, "00:00:10:00");
    editor.Click(out);
    editor.WaitUntil("the out point to follow", [&] { return points()[1] == " 00:00:14,00"; });
    EXPECT_EQ(points(), (Texts{" 00:00:10,00", " 00:00:14,00"}));
    editor.SaveScreenshot("print_row_at_29_97", tape);

    chooseDeck("Test Deck");
    EXPECT_EQ(points(), (Texts{" 00:00:10:00", " 00:00:14:00"}));
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
}

}  // namespace
