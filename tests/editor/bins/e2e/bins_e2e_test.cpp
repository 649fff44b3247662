// The bins in the real editor, with real mouse and keys.
#include <shlobj.h>

#include <array>
#include <cstring>

#include "editor/bins/resource.h"
#include "libs/win/gdi.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

// The composition's scale on screen. Placed divides by these two and the drags multiply by them,
// so they have to agree with the zoom that the fixture sets.
constexpr int kPixelsPerFrame = 3;
constexpr int kRowPitch = 31;

class Bins : public BinsFixture {
protected:
    // First frame, length in frames and row of each item of a section.
    using Spans = std::vector<std::array<int, 3>>;
    // Reads the composition back from the rectangles of its item windows. The order is that in
    // which FindAll answers them, so a test that does not want to depend on it sorts the result.
    Spans Placed(const char* itemClass) {
        Spans spans;
        for (const HWND item : editor.FindAll(itemClass)) {
            const RECT rect = win::RectInParent(item);
            // The added pixel lets an edge lie one pixel to either side of its frame: 119, 120 and
            // 121 all give frame 40.
            const auto frames = [](int pixels) { return (pixels + 1) / kPixelsPerFrame; };
            spans.push_back(
                {frames(rect.left), frames(win::Width(rect)), static_cast<int>(rect.top / kRowPitch)});
        }
        return spans;
    }

    // Starts with a clip in a new bin "takes" inside the root, and opens that bin's window.
    HWND OpenTakesWithAClip() {
        // The clip takes row 0 and the new bin row 1, hence the title at index 1. Once the clip is
        // dropped on the bin, "takes" is the only row left and is opened as row 0.
        Start();
        AddMovie("clip.avi", 1);
        editor.Command(IDM_NEW_BIN);
        Type(editor.FindAll("ItemTitle", root).at(1), "takes");
        editor.Drag(Row(root, 0), kGrip, Row(root, 1), kGrip);
        // An ASSERT cannot stand in a function that returns a value, so a failure here does not
        // stop the test; the caller has to look at HasFailure.
        EXPECT_EQ(Cells(root), Texts{"takes"});
        editor.DoubleClick(Row(root, 0), kGrip);
        return Titled("LibraryWindow", "takes");
    }

    // Types letters over the text of a cell, and leaves it.
    void Type(HWND cell, const std::string& letters) {
        editor.Click(cell);
        // Home and then Shift+End select the whole text, so the first letter typed replaces it.
        editor.Key(VK_HOME);
        editor.Key(VK_END, {VK_SHIFT});
        // Key takes virtual key codes, and those of letters equal their capitals. A small 'a',
        // 0x61, would be the code of a key on the number pad.
        for (const char letter : media::ToUpper(letters)) editor.Key(letter);
        editor.Click(editor.Control(root, IDC_BIN_SHOW));
    }
};

TEST_F(Bins, AMovieIsPairedWithItsSoundFileAndShowsItsFirstFrame) {
    // The setting names the DEFAULT folder, which stays empty. The sound lies beside it in Take1,
    // the same folder name as the movie's, and shares the movie's base name.
    test::Shell("mkdir -p video/Take1 audio/Take1 audio/DEFAULT");
    // Three seconds of picture against two of sound, so that the trimming to the shorter half can
    // be seen.
    MakeMovie("video/Take1/shot.avi", 3);
    test::Ffmpeg("-f lavfi -i sine=440:r=44100 -t 2 audio/Take1/shot.wav");
    editor.WriteSetting("FINAL_AUDIO_DIRECTORIES", "VName0", test::Scratch("audio\\DEFAULT\\"));
    Start();
    editor.AddFile(test::Scratch("video\\Take1\\shot.avi"));
    ASSERT_EQ(Cells(root), (Texts{"shot.avi", "shot.wav"}));

    const test::Picture icon = editor.Capture(Row(root, 0));
    // Pixels are in blue, green, red order. The upper half of frame 0 is red 200 and the lower
    // half blue 255, so these two points also show that the picture is the right way up.
    EXPECT_EQ(icon.At(40, 15)[2], 200);
    EXPECT_EQ(icon.At(40, 55)[0], 255);
    ClickRow(root, 0);
    editor.SaveScreenshot("bin_icons");

    editor.Command(IDM_BIN_ICONS_OR_LIST);
    editor.Sync();
    const Texts stats = Cells(root, "ItemStats");
    editor.SaveScreenshot("bin_list", root);
    // Seven cells for each of the two rows, so index 7 begins the sound's row and index 10 is its
    // counterpart of index 3.
    ASSERT_EQ(stats.size(), 14u);
    EXPECT_EQ(media::Trim(stats[0]), "V");
    EXPECT_EQ(media::Trim(stats[7]), "A");
    EXPECT_EQ(stats[2], stats[3]) << "from the start, the out point is the length";
    EXPECT_EQ(stats[3], stats[10]) << "the longer half is trimmed to the shorter";
    EXPECT_NE(stats[3], stats[4]);

    QuickAdd(0);
    QuickAdd(1);
    // Two seconds at 25 frames per second are 50 frames. Adding from the picture's row or from the
    // sound's row places both halves, and the second pair starts where the first ends.
    EXPECT_EQ(Placed("MediaWnd"), (Spans{{0, 50, 0}, {50, 50, 0}}));
    EXPECT_EQ(Placed("SoundsWnd"), Placed("MediaWnd"));
}

TEST_F(Bins, FilesThatNothingReadsAreReported) {
    // One file has no extension and the other a known one with contents that are no movie; the two
    // get different messages.
    test::Shell("echo text > nameless; echo text > junk.avi");
    Start();
    editor.Command(IDM_ADD_MEDIA);
    editor.ChooseFile(test::Scratch("nameless"));
    editor.AnswerMessage("Unknown file type.");
    EXPECT_EQ(Cells(root), Texts{});

    editor.Command(IDM_ADD_MEDIA);
    editor.ChooseFile(test::Scratch("junk.avi"));
    editor.AnswerMessage("treated as a virtual file");
}

// Files dropped from the desktop onto a bin, as the shell hands them over: a fixed block in the editor's
// memory.
TEST_F(Bins, DroppedFilesAreAddedAndOnesWithoutTypeAsked) {
    Start();
    MakeMovie("first.avi", 1);
    MakeMovie("second.avi", 1);
    test::Shell("echo text > nameless");
    DWORD processId = 0;
    GetWindowThreadProcessId(root, &processId);
    // Writing into another process needs both rights: VM_OPERATION also covers the allocation.
    const win::Handle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    ASSERT_TRUE(process);
    // Builds the block behind a WM_DROPFILES handle: a DROPFILES header, then the ANSI paths,
    // which start at the offset in pFiles.
    const auto drop = [&](const Texts& names) {
        std::string paths;
        for (const std::string& name : names) paths += test::Scratch(name) + '\0';
        DROPFILES header{.pFiles = sizeof(DROPFILES), .pt = {}, .fNC = FALSE, .fWide = FALSE};
        // Each path brings its own terminating zero; the one extra byte ends the list.
        media::Bytes block(sizeof header + paths.size() + 1);
        std::memcpy(block.data(), &header, sizeof header);
        std::memcpy(block.data() + sizeof header, paths.data(), paths.size());
        // The window procedure reads the block in its own address space, so a pointer into the
        // test's memory would mean nothing there.
        void* remote = VirtualAllocEx(process.Get(), nullptr, block.size(), MEM_COMMIT, PAGE_READWRITE);
        ASSERT_TRUE(remote && WriteProcessMemory(process.Get(), remote, block.data(), block.size(), nullptr));
        // Posted, not sent: the editor answers with a message box, and a send would wait for it
        // while the test could no longer press its button.
        PostMessageA(editor.Find("Listing", root), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
    };

    drop({"nameless", "first.avi"});
    // OK skips only the file without a type and goes on to the next one.
    editor.AnswerMessage("Unknown file type.", IDOK);
    editor.Sync();
    EXPECT_EQ(Cells(root), Texts{"first.avi"});
    drop({"nameless", "second.avi"});
    // Cancel gives up the rest of the drop too, so second.avi never arrives.
    editor.AnswerMessage("Unknown file type.", IDCANCEL);
    editor.Sync();
    EXPECT_EQ(Cells(root), Texts{"first.avi"});
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(Bins, SortFilterAndReorder) {
    Start();
    // Names and lengths are chosen so that order of title, order of length and order of adding all
    // differ; no sort can pass by leaving the rows as they were.
    AddMovie("cliff.avi", 2);
    AddMovie("beach.avi", 3);
    AddMovie("dune.avi", 1);
    const auto sortedBy = [&](int command) {
        editor.Command(root, command);
        return Cells(root);
    };
    EXPECT_EQ(sortedBy(IDM_SORT_BY_TITLE), (Texts{"beach.avi", "cliff.avi", "dune.avi"}));
    EXPECT_EQ(sortedBy(IDM_SORT_BY_LENGTH), (Texts{"dune.avi", "cliff.avi", "beach.avi"}));
    EXPECT_EQ(sortedBy(IDM_SORT_BY_DRAG_ORDER), (Texts{"cliff.avi", "beach.avi", "dune.avi"}));
    // The dragged row lands in front of the one it is dropped on.
    editor.Drag(Row(root, 2), kGrip, Row(root, 0), kGrip);
    EXPECT_EQ(Cells(root), (Texts{"dune.avi", "cliff.avi", "beach.avi"}));

    // The word begins with no mask keyword, so it is stored as a NOTES clause, and it still finds
    // the clip titled cliff.avi.
    Type(editor.Control(root, IDC_BIN_SHOW_BOX), "cliff");
    EXPECT_EQ(Cells(root), Texts{"cliff.avi"});
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "SelectMask03"), "NOTES cliff;");

    // The window's mask goes, so it falls back on the new default.
    editor.Command(IDM_MODIFY_SHOW_LIST);
    const HWND dialog = editor.WaitForDialog("Select criteria");
    editor.SetText(dialog, IDC_CRITERIA_LONGER, "0:00:01.10");
    editor.Press(dialog, IDC_CRITERIA_ADD);
    for (const auto& [line, button] : {std::pair{3, IDC_CRITERIA_REMOVE}, {3, IDC_CRITERIA_MAKE_DEFAULT}}) {
        SendDlgItemMessageA(dialog, IDC_CRITERIA_MASKS, LB_SETSEL, TRUE, line);
        editor.Press(dialog, button);
    }
    editor.SaveScreenshot("select_criteria", dialog);
    editor.Close(dialog, IDOK);
    // Only the one-second dune.avi is not longer than 1.10 seconds. The other two keep the order
    // that the drag gave them.
    EXPECT_EQ(Cells(root), (Texts{"cliff.avi", "beach.avi"}));
}

TEST_F(Bins, TheFloatersItemButtonsStepThroughTheBin) {
    Start();
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) AddMovie(name, 1);
    const HWND floater = editor.Find("ItemFloater");
    const auto showing = [&](const std::string& name) {
        editor.WaitUntil("the floater to show " + name, [&] {
            // The blanks around the name keep it from matching as part of a longer one.
            return test::Editor::Text(floater).find(" " + name + " ") != std::string::npos;
        });
    };
    ClickRow(root, 0);
    showing("a.avi");
    // The bin is wider than three icons, so there is no line below or above.
    for (const auto& [button, name] : {std::pair{IDM_SELECT_NEXT_ITEM, "b.avi"},
                                       {IDM_SELECT_NEXT_ITEM, "c.avi"},
                                       {IDM_SELECT_NEXT_ITEM, "c.avi"},
                                       {IDM_SELECT_ITEM_DOWN, "c.avi"},
                                       {IDM_SELECT_ITEM_UP, "c.avi"},
                                       {IDM_SELECT_PREVIOUS_ITEM, "b.avi"}}) {
        editor.Click(editor.Control(floater, button));
        // Some steps leave the selection where it is, and the old text would then satisfy the wait
        // at once. Syncing first lets the click take effect before the floater is read.
        editor.Sync();
        showing(name);
    }
}

TEST_F(Bins, NestRenameAndRefuseToGoWhileFull) {
    const HWND takes = OpenTakesWithAClip();
    // OpenTakesWithAClip only records its failures, and the steps below make no sense without its
    // bin.
    ASSERT_FALSE(HasFailure());
    editor.Command(IDM_NEW_BIN);
    EXPECT_EQ(Cells(takes), (Texts{"clip.avi", "New Bin"}));
    editor.SaveScreenshot("nested_bins");

    // New Bin is still empty, so this refusal concerns the bin that holds it.
    editor.Command(IDM_DELETE);
    editor.AnswerMessage("Bin is not empty.");

    ClickRow(takes, 0);
    // Both rows are selected, and the questions come one for each item in row order. A No to the
    // clip does not keep the bin from being removed.
    ClickRow(takes, 1, {VK_SHIFT});
    editor.Command(IDM_DELETE);
    editor.AnswerMessage("clip.avi", IDNO);
    editor.AnswerMessage("remove this bin?", IDYES);
    ASSERT_EQ(Cells(takes), Texts{"clip.avi"});
    ClickRow(takes, 0);
    editor.Command(IDM_DELETE);
    editor.AnswerMessage("delete this item?", IDYES);

    // With its clip deleted, "takes" is empty and can go. Its window is still open and has to
    // close along with it.
    ClickRow(root, 0);
    editor.Command(IDM_DELETE);
    editor.AnswerMessage("takes", IDYES);
    EXPECT_EQ(Cells(root), Texts{});
    EXPECT_FALSE(IsWindow(takes));
}

TEST_F(Bins, ARowLandsWhereItIsDroppedAndQuickAddGoesOnFromThere) {
    Start();
    AddMovie("clip.avi", 1);
    editor.AddFile(editor.Folder() + "EFFECTS\\scale.vfx", IDM_ADD_EFFECTS);
    // The point is x 124 and y 46, the middle of row 1. The clip begins at frame 40, one before
    // the frame under the pointer, just as the later drop over frame 11 begins at 10.
    editor.Drag(Row(root, 0), kGrip, editor.Find("MediaMain"), {41 * kPixelsPerFrame + 1, kRowPitch + 15});
    EXPECT_EQ(Placed("MediaWnd"), (Spans{{40, 25, 1}}));
    // Goes on from the dropped clip: 40 + 25 = 65, on the same row.
    QuickAdd(0);
    EXPECT_EQ(Placed("MediaWnd"), (Spans{{40, 25, 1}, {65, 25, 1}}));

    editor.Drag(Row(root, 0), kGrip, editor.Find("MediaMain"), {11 * kPixelsPerFrame + 1, 15});
    // The effect does not follow the clip but takes over its start and length, one row below it.
    QuickAdd(1);
    EXPECT_EQ(Placed("MediaWnd"), (Spans{{10, 25, 0}, {10, 25, 1}, {40, 25, 1}, {65, 25, 1}}));
}

TEST_F(Bins, QuickAddPutsATransitionBetweenTheCurrentClipAndTheOneBefore) {
    editor.WriteSetting("COMPOSITION", "DefaultTransLength", "10");
    editor.WriteSetting("COMPOSITION", "AddTransFilmStyle", "0");
    editor.WriteSetting("COMPOSITION", "AddTansAtEnd", "0");
    Start();
    AddMovie("a.avi", 1);
    AddMovie("b.avi", 1);
    editor.AddFile(editor.Folder() + "TRANS\\dissolve.tra", IDM_ADD_TRANSITIONS);
    // The clips first lie end to end, a at 0 and b at 25. The transition of 10 frames then moves b
    // to 25 - 10 = 15.
    QuickAdd(0);
    QuickAdd(1);
    QuickAdd(2);
    // The later clip is pulled back by the transition's length onto a row of its own, and the transition
    // lies over the overlap, on the row between.
    Spans placed = Placed("MediaWnd");
    // Spans compare by first frame, then length, then row, which puts the transition before the
    // clip that starts with it.
    std::ranges::sort(placed);
    EXPECT_EQ(placed, (Spans{{0, 25, 0}, {15, 10, 1}, {15, 25, 2}}));
    editor.SaveScreenshot("quick_add_transition", editor.Composition());
}

TEST_F(Bins, TheWindowComesBackAsItWasLeft) {
    Start();
    editor.Command(root, IDM_BIN_ICONS_OR_LIST);
    MoveWindow(root, 150, 130, 430, 260, TRUE);
    editor.Sync();
    // The rectangle is read back rather than taken from the numbers above, so the comparison is
    // with the place the window really had.
    const RECT left = win::WindowRect(root);
    editor.Exit();

    // Start also looks up the root window afresh; the handle from the first run is no longer
    // valid.
    Start();
    const RECT found = win::WindowRect(root);
    EXPECT_TRUE(EqualRect(&found, &left));
    // In the list view the column headings show.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(root, IDM_SORT_BY_TYPE)));
}

TEST_F(Bins, SubBinWindowsComeBackWithTheirProject) {
    const HWND takes = OpenTakesWithAClip();
    MoveWindow(takes, 170, 150, 420, 240, TRUE);
    editor.Command(IDM_NEW_BIN);
    // Opened and closed again, so it stays closed.
    editor.DoubleClick(Row(takes, 1), kGrip);
    PostMessageA(Titled("LibraryWindow", "New Bin"), WM_CLOSE, 0, 0);
    // The two that remain are the root's window and that of "takes".
    editor.WaitUntil("the inner bin to close", [&] { return editor.FindAll("LibraryWindow").size() == 2; });
    editor.Sync();
    const RECT left = win::WindowRect(takes);
    editor.Command(IDM_SAVE_PROJECT);
    editor.ChooseFile(test::Scratch("film"));
    // The main window's title takes up the name once the project has it, which is the sign to go
    // on and leave the editor.
    editor.WaitUntil("the project's name",
                     [&] { return test::Editor::Text(editor.Main()).find("film") != std::string::npos; });
    EXPECT_EQ(editor.Exit(), 0u);

    Start();
    editor.Command(IDM_RECENT_FIRST);
    const HWND found = Titled("LibraryWindow", "takes");
    EXPECT_EQ(Cells(found), (Texts{"clip.avi", "New Bin"}));
    const RECT placed = win::WindowRect(found);
    EXPECT_TRUE(EqualRect(&placed, &left));
    // A window that wrongly reopened could still be on its way, so the editor gets time to finish
    // before they are counted.
    editor.Sync();
    EXPECT_EQ(editor.FindAll("LibraryWindow").size(), 2u);
    editor.SaveScreenshot("bins_reopened");
}

TEST_F(Bins, BatchCaptureAsksWhichBinOnlyUntilToldNotTo) {
    // Copied before the start, under the name the editor's folder is to have it; FALSE lets it
    // replace a file already there.
    ASSERT_TRUE(
        CopyFileA(test::Fake("tape_logger.dll").c_str(), (editor.Folder() + "tapelog.dll").c_str(), FALSE));
    Start();
    editor.Command(IDM_NEW_BIN);
    Type(editor.FindAll("ItemTitle", root).at(0), "takes");
    editor.DoubleClick(Row(root, 0), kGrip);
    const HWND takes = Titled("LibraryWindow", "takes");
    MoveWindow(takes, 300, 400, 420, 240, TRUE);  // off the root's buttons

    editor.Click(editor.Control(takes, IDC_BIN_BATCH_CAPTURE));
    HWND dialog = editor.WaitForDialog("bin selector");
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_BINSELECTOR_SUB_BINS));
    editor.SaveScreenshot("bin_selector", dialog);
    editor.Close(dialog, IDCANCEL);
    // Cancelling stores no bin, so the next click must ask again.
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "CaptureBinName"), "");

    editor.Click(editor.Control(takes, IDC_BIN_BATCH_CAPTURE));
    dialog = editor.WaitForDialog("bin selector");
    // The box was ticked when the dialog opened, so this click clears it, and Recurse is stored as
    // 0.
    editor.Click(editor.Control(dialog, IDC_BINSELECTOR_SUB_BINS));
    editor.Click(editor.Control(dialog, IDC_BINSELECTOR_NEVER_AGAIN));
    editor.Close(dialog, IDOK);
    editor.Sync();
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "CaptureBinName"), "takes");
    // The directory is built from bin ids, not from titles; the title is kept apart in
    // CaptureBinName.
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "CaptureBinDirectory"), "\\LibName 0\\");
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "Recurse"), "0");

    // Now the button takes its own window's bin without asking, and the stored name changes to the
    // root's.
    editor.Click(editor.Control(root, IDC_BIN_BATCH_CAPTURE));
    editor.Sync();
    // The absent dialog and the enabled main window together show that nothing modal is waiting;
    // the Sync before them gives the click time to open one.
    EXPECT_EQ(editor.FrontDialog(), nullptr);
    EXPECT_EQ(editor.ReadSetting("BINS - COMMON SETTINGS", "CaptureBinName"), "Root");
    EXPECT_TRUE(IsWindowEnabled(editor.Main()));
}

TEST_F(Bins, ConsolidateRemembersTheChoiceThatItGreys) {
    Start();
    AddMovie("clip.avi", 1);
    QuickAdd(0);
    editor.Command(IDM_CONSOLIDATE);
    const HWND dialog = editor.WaitForDialog("Consolidate");
    // Ticks the choice first, so that there is a state to remember.
    editor.Click(editor.Control(dialog, IDC_CONSOLIDATE_LEAVE_UNCHANGED));
    editor.Click(editor.Control(dialog, IDC_CONSOLIDATE_DELETE));
    EXPECT_FALSE(IsDlgButtonChecked(dialog, IDC_CONSOLIDATE_LEAVE_UNCHANGED));
    // The second click unticks the delete box, and the tick it took away must come back by itself.
    editor.Click(editor.Control(dialog, IDC_CONSOLIDATE_DELETE));
    EXPECT_TRUE(IsDlgButtonChecked(dialog, IDC_CONSOLIDATE_LEAVE_UNCHANGED));
    // The point lies near the top of the spin control. The check asks only that the value leaves
    // 0, not how large a step is.
    editor.Click(editor.Control(dialog, IDC_CONSOLIDATE_LEAD_OUT_SPIN), {4, 3});
    EXPECT_NE(test::Editor::Text(dialog, IDC_CONSOLIDATE_LEAD_OUT), "0");
    editor.SaveScreenshot("consolidate", dialog);
    editor.Close(dialog);
}

}  // namespace
