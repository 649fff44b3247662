// The real program, from its first start to its exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <set>
#include <tuple>

#include <windows.h>
#include <colordlg.h>
#include <dlgs.h>
#include <winternl.h>

#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/preference_dialogs_ids.h"
#include "editor/resources/toolbar_dialog_ids.h"
#include "editor/shell/launch_checks.h"
#include "editor/shell/main_window.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/mnemonics.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "tests/editor/shell/dialog_habits.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace {

using test::Editor;

// Runs the editor as a process of its own and works it from outside, by commands, keys and the
// mouse, then checks its windows, its files and its exit code. Each test has a fresh driver and
// starts the program itself, after preparing whatever settings or plug-ins that run should find.
// The sweeps give long lists of commands or devices and back out of all that opens, checking the
// dialogs' habits on the way. A second group plays another running editor, by holding the mutex
// that a starting one looks for. As the program runs on its own, tests wait for a visible result
// before the next step.
constexpr int kFrameSlack = 4;  // the window manager may move a window by the width of its frame

// Both generated inputs are endless, so the -t option alone sets the length; two seconds make 60
// pictures. The name goes into the command line unquoted and must hold no spaces.
std::string MakeClip(const std::string& name, int seconds) {
    test::Ffmpeg(
        media::Format("-f lavfi -i testsrc=s=160x120:r=30 -f lavfi -i sine=r=48000 -t %d -ac 2 "
                      "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le %s",
                      seconds, name.c_str()));
    return test::Scratch(name);
}

// The file and colour choosers of the system; their layout is none of ours.
bool IsCommonDialog(HWND dialog) {
    // Told apart by control ids from the system's own dialog templates, so it works whatever
    // language the title is in.
    return GetDlgItem(dialog, cmb2) || GetDlgItem(dialog, COLOR_RAINBOW);
}

class EditorTest : public testing::Test {
protected:
    // Gives the command and backs out of whatever it opens. True when that was a dialog.
    bool GiveAndCancel(UINT id) {
        SCOPED_TRACE(media::Format("command %u", id));
        editor.Command(id);
        bool opened = false;
        // Closing one dialog may bring up another, such as a message, so this goes on until none
        // is in front.
        while (const HWND dialog = editor.FrontDialog()) {
            opened |= !Editor::IsMessageBox(dialog);
            if (getenv("CORVEL_SCREENSHOTS")) editor.SaveScreenshot(media::Format("command_%u", id), dialog);
            if (!Editor::IsMessageBox(dialog) && !IsCommonDialog(dialog)) {
                for (const std::string& fault : test::DialogHabitFaults(dialog)) ADD_FAILURE() << fault;
            }
            // Used for message boxes only: a box without Cancel is answered No, and one with
            // neither is answered OK. Other dialogs are sent Cancel whether they show such a
            // button or not.
            const int button = GetDlgItem(dialog, IDCANCEL) ? IDCANCEL
                               : GetDlgItem(dialog, IDNO)   ? IDNO
                                                            : IDOK;
            editor.Close(dialog, Editor::IsMessageBox(dialog) ? button : IDCANCEL);
        }
        // The tape window is no dialog: it goes by its close box, and gives the editor back as it ends.
        for (const HWND tape : editor.FindAll("TOPCLASS")) {
            PostMessageA(tape, WM_CLOSE, 0, 0);
            editor.WaitUntil("the tape window to close", [&] { return IsWindowEnabled(editor.Main()); });
        }
        // The help, about and paste windows are not found as dialogs by the loop above, so each is
        // sent away in its own manner. Left open, they would get the input meant for the next
        // command.
        if (id == IDM_DOCUMENTATION) SendMessageA(editor.Find("HH Parent"), WM_CLOSE, 0, 0);
        if (id == IDM_ABOUT) editor.Click(editor.Find("AboutVEXIL"));
        if ((id == IDM_PASTE || id == IDM_PASTE_INSERT) && !editor.FindAll("PasteWnd").empty())
            editor.Key(VK_ESCAPE);
        // A modal window that was left behind would keep its owner disabled, and this names the
        // command that did it.
        EXPECT_TRUE(IsWindowEnabled(editor.Main()) && IsWindowEnabled(editor.Composition()));
        return opened;
    }

    // Chooses each device of each row and opens its setup. Answers how many setup dialogs there were.
    int OpenEverySetup(HWND dialog, std::initializer_list<std::pair<int, int>> rows) {
        // Counts only real dialogs, not message boxes, so a device that merely reports that it is
        // missing adds nothing.
        int setups = 0;
        for (const auto& [list, setup] : rows) {
            const HWND choices = GetDlgItem(dialog, list);
            const int count = static_cast<int>(SendMessageA(choices, CB_GETCOUNT, 0, 0));
            for (int choice = 0; choice < count; ++choice) {
                SendMessageA(choices, CB_SETCURSEL, choice, 0);
                // CB_SETCURSEL changes the choice without telling the dialog, so the notification
                // a user's choice would cause is sent by hand. Without it the setup button would
                // still belong to the device before.
                editor.Command(dialog, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(choices));
                SCOPED_TRACE(Editor::Text(choices));
                while (editor.FrontDialog() != dialog) editor.Close(editor.FrontDialog(), IDOK);
                // A disabled button means that the chosen device has nothing to set up.
                if (!IsWindowEnabled(GetDlgItem(dialog, setup))) continue;
                editor.Press(dialog, setup);
                // A setup may open further windows or messages; they are closed from the front
                // backwards until the device dialog itself is in front again.
                while (const HWND front = editor.FrontDialog()) {
                    if (front == dialog) break;
                    const bool box = Editor::IsMessageBox(front);
                    if (!box) {
                        ++setups;
                        if (getenv("CORVEL_SCREENSHOTS")) {
                            editor.SaveScreenshot(media::Format("setup_%d_%d", list, choice), front);
                        }
                        for (const std::string& fault : test::DialogHabitFaults(front))
                            ADD_FAILURE() << fault;
                    }
                    editor.Close(front, box || !GetDlgItem(front, IDCANCEL) ? IDOK : IDCANCEL);
                }
            }
        }
        return setups;
    }

    // Two seconds of pictures and sound, dragged from the bin to the start of the timeline.
    void AddClipToTimeline() {
        // The file is made and added once. A later call in the same test finds it there and only
        // drags it from the bin again, which is what the sweep relies on after a command has
        // removed the clip.
        if (!win::FileExists("clip.avi")) {
            editor.AddFile(MakeClip("clip.avi", 2));
        }
        const HWND picture = editor.FindAll("ItemPicture").at(1);  // its sound comes first
        editor.Drag(picture, Editor::Middle(picture), editor.Find("MediaMain"), {4, 10});
        // The handle is not needed; the lookup is the check that the drop left a clip on the
        // timeline.
        editor.Find("MediaWnd");
    }

    Editor editor;
};

TEST_F(EditorTest, FirstStartShowsTheSplashTheDevicesAndAWholeDesktop) {
    editor.Launch();
    editor.WaitUntil("the splash", [&] { return editor.FrontDialog() != nullptr; });
    const HWND composition = editor.Composition();
    const HWND devices = editor.WaitForDialog("ettings");
    for (const std::string& fault : test::DialogHabitFaults(devices)) ADD_FAILURE() << fault;
    editor.Key(VK_RETURN);  // by the keyboard, which then stays with the editor
    editor.WaitUntil("the devices dialog to close", [&] { return !IsWindow(devices); });
    editor.WaitUntil("two monitors", [&] { return editor.FindAll("Preview").size() == 2; });
    // Nothing is clicked first, so the key opens this dialog only if the keyboard came back to the
    // editor when the devices dialog closed.
    editor.Key(VK_F2);
    editor.Close(editor.WaitForDialog("New project"), IDCANCEL);
    editor.SaveScreenshot("first_start");

    std::vector<HWND> windows = editor.FindAll("Preview");
    windows.insert(windows.end(), {composition, editor.Find("LibraryWindow")});
    // Every window is compared with every other and with itself. Only the comparison with itself
    // may find a shared area, and it must, so a window of no size fails too.
    for (const HWND a : windows) {
        for (const HWND b : windows) {
            RECT first = win::WindowRect(a), second = win::WindowRect(b);
            // Both rectangles shrink by 4 on each side, so an overlap of 8 pixels still passes:
            // edges at 500 and 492 both become 496, and rectangles that only touch share nothing.
            InflateRect(&first, -kFrameSlack, -kFrameSlack);
            RECT shared;
            EXPECT_EQ(IntersectRect(&shared, &first, &second) != 0, a == b)
                << Editor::Text(a) << Editor::Text(b);
        }
    }
    for (const int id : {IDM_PLAY, IDM_STEP_FORWARD, IDM_SHUTTLE_BAR}) editor.Control(composition, id);

    EXPECT_EQ(editor.RunSecondInstance(), 0u);
    // A change of this mode is not a change to the project, so the exit that follows must end the
    // process without asking to save.
    editor.Command(IDM_LOOP_PLAYBACK);
    win::PostCommand(editor.Main(), IDM_EXIT);
    EXPECT_EQ(editor.WaitForExit(), 0u) << "and without a question";
}

// The splash is up, and painted, while start-up loads the plug-ins behind it.
TEST_F(EditorTest, TheSplashShowsWhileThePlugInsLoad) {
    // Copied in before the launch, as start-up is what loads it. This plug-in keeps start-up
    // waiting until the file "go" appears, which gives the test time to look at the splash.
    test::WriteBytes(editor.Folder() + "held_50_1.vxf", test::ReadBytes(test::Fake("host_devices.vxf")));
    editor.Launch();
    HWND splash = nullptr;
    editor.WaitUntil("the splash", [&] { return (splash = editor.FrontDialog()) != nullptr; });
    // An empty update region means that the window has drawn itself; merely existing would not
    // show that anything can be seen.
    editor.WaitUntil("the splash to be painted", [&] { return !GetUpdateRect(splash, nullptr, FALSE); });
    const std::vector<HWND> shown = editor.TopLevelWindows();
    EXPECT_EQ(shown, std::vector{splash}) << "the windows came before the plug-ins were loaded";
    // Written only after the check above, since from here on the other windows may come at any
    // moment.
    test::WriteBytes(editor.Folder() + "go", {});
    editor.Composition();
    EXPECT_FALSE(IsWindow(splash));
}

// A recorder and a writer of one format, which on a user's first start the plug-in host asks to confirm:
// the question comes once the splash has gone, as everything that start-up shows.
TEST_F(EditorTest, TheFirstStartsQuestionAboutTheWriterComesAfterTheSplash) {
    // One fake plug-in is copied under two names, and the file name is all that differs between
    // the copies.
    for (const char* name : {"camera_98_2.vxf", "codec_99_2.vxf"})
        test::WriteBytes(editor.Folder() + name, test::ReadBytes(test::Fake("host_devices.vxf")));
    // Makes this a user's first start. The deletion fails if there is no file, so it also confirms
    // that the path is the right one.
    ASSERT_TRUE(DeleteFileA(editor.SettingsPath().c_str()));
    editor.Launch();
    HWND splash = nullptr;
    // A message box in front does not count as the splash, so a question that came too early would
    // leave this wait unfulfilled.
    editor.WaitUntil("the splash", [&] {
        splash = editor.FrontDialog();
        return splash && !Editor::IsMessageBox(splash);
    });
    editor.AnswerMessage("unable to determine the exact hardware");
    EXPECT_FALSE(IsWindow(splash));
}

// How many handles are open to the object, in all processes.
ULONG HandleCount(HANDLE object) {
    // Zeroed first, so a failed query gives a count of 0, which reads as nobody having opened the
    // object.
    PUBLIC_OBJECT_BASIC_INFORMATION information{};
    NtQueryObject(object, ObjectBasicInformation, &information, sizeof information, nullptr);
    return information.HandleCount;
}

// Another editor as a starting one sees it: it owns the mutex, and shows its main window or not.
class OtherEditor : win::Pinned {
public:
    // Returns only when the thread owns the mutex, so an editor launched afterwards is sure to
    // find it taken.
    OtherEditor() { opened_.Wait(); }
    ~OtherEditor() { End(); }

    // Whether an editor that started has come to look at the mutex.
    bool IsSeen() const { return HandleCount(mutex_) > 1; }
    // Only raises a flag. The window has to be created by the thread that serves its messages, and
    // that thread looks at the flag in its loop.
    void ShowWindow() { showWindow_ = true; }
    // The thread's end abandons the mutex, as the end of a process does.
    void End() {
        // A test may call this before the destructor does, so both steps must bear being repeated.
        ending_.Set();
        thread_.Join();
    }

private:
    void Run() {
        // Created as owned by this thread and never released. Closing the handle on return does
        // not free the mutex for an editor that has it open; the end of the thread does, and the
        // waiting editor then gets it as abandoned.
        const win::Handle owned(CreateMutexA(nullptr, TRUE, corvel::kRunningMutexName));
        mutex_ = owned.Get();
        // Comes after the handle is stored, since the test's thread reads it as soon as the
        // constructor returns.
        opened_.Set();
        win::Register({.name = corvel::kMainWindowClass, .procedure = DefWindowProcA});
        // Declared in this function so that it is destroyed here as well: a window can be
        // destroyed only by the thread that created it.
        win::OwnedWindow window;
        // Serving messages, as the starting editor brings this window to the front.
        std::ignore = test::WaitUntil(
            [&] {
                if (showWindow_ && !window)
                    window.Reset(CreateWindowA(corvel::kMainWindowClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                               nullptr, nullptr));
                // A look without waiting, so the loop keeps turning to serve messages and notice
                // the flag. The huge limit leaves the end to this event alone.
                return ending_.Wait(0);
            },
            INT_MAX);
    }

    // Borrowed from the thread's function, which closes it on return, so it must not be used once
    // the thread has ended.
    HANDLE mutex_ = nullptr;
    std::atomic<bool> showWindow_ = false;
    win::Event opened_, ending_;
    // Declared last because members are built in order: the thread starts at once and uses the
    // flag and the events above.
    win::Thread thread_{[this] { Run(); }};
};

// Before its window shows, and after it has gone.
TEST_F(EditorTest, AStartWhileAnotherEditorEndsWaitsForItAndOpens) {
    OtherEditor other;
    editor.Launch();
    // Ending the other one any earlier could let the launch find no mutex at all, and the wait
    // would go untested.
    editor.WaitUntil("the editor to see the other", [&] { return other.IsSeen(); });
    other.End();
    editor.Close(editor.WaitForDialog("ettings"), IDOK);
    editor.Find("LibraryWindow");
}

// The same beginning as the test before, but the owner shows a window instead of ending, so the
// new process leaves with 0 while the mutex is still held.
TEST_F(EditorTest, AStartWhileAnotherEditorStartsGivesWayToItsWindow) {
    OtherEditor other;
    editor.Launch();
    editor.WaitUntil("the editor to see the other", [&] { return other.IsSeen(); });
    other.ShowWindow();
    EXPECT_EQ(editor.WaitForExit(), 0u);
}

TEST_F(EditorTest, EveryCommandIsHarmlessOnAnEmptyProject) {
    editor.Start();
    std::set<UINT> withDialog;
    for (const UINT id : editor.AllCommands()) {
        if (GiveAndCancel(id)) withDialog.insert(id);
    }
    // Without this list the sweep would also pass if commands did nothing at all. These are
    // expected to open a dialog even with an empty project.
    for (const UINT id : {IDM_ADD_MEDIA,
                          IDM_ADD_EFFECTS,
                          IDM_EXPORT_ALL,
                          IDM_GOTO,
                          IDM_CHANGE_SELECTION,
                          IDM_EDIT_MARKERS,
                          IDM_ADD_PERIODIC_MARKERS,
                          IDM_PERIODIC_MARKERS,
                          IDM_CREATE_THUMBNAILS,
                          IDM_EDITING_SETTINGS,
                          IDM_BACKGROUND_COLOR,
                          IDM_MASTER_GAIN,
                          IDM_CONSOLIDATE,
                          IDM_INTERFACE_PREFERENCES,
                          IDM_TOOLBAR_PREFERENCES,
                          IDM_TIMELINE_PREFERENCES,
                          IDM_DRAG_DROP_PREFERENCES,
                          IDM_SNAP_PREFERENCES,
                          IDM_TRIM_PREFERENCES,
                          IDM_SCRUB_PREFERENCES,
                          IDM_MISC_PREFERENCES,
                          IDM_DIRECTORIES,
                          IDM_MODIFY_SHOW_LIST}) {
        EXPECT_TRUE(withDialog.contains(id)) << "command " << id << " opened no dialog";
    }
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, EveryCommandIsHarmlessOnASelectedClip) {
    editor.Start();
    AddClipToTimeline();
    const HWND video = editor.Find("MediaMain");
    for (const UINT id : editor.AllCommands()) {
        // An earlier command may have zoomed or scrolled the clip out of view, or removed it, so
        // each round restores both before it selects.
        editor.Command(IDM_ZOOM_FIT_HORIZONTAL);
        if (editor.FindAll("MediaWnd", video).empty()) AddClipToTimeline();
        // Posted, since earlier commands may have put other windows over the timeline.
        const HWND clip = editor.Find("MediaWnd", video);
        // The click lands halfway along the clip, away from both its ends, and 4 pixels below its
        // top.
        const LPARAM middle = MAKELPARAM(Editor::Middle(clip).x, 4);
        PostMessageA(clip, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageA(clip, WM_LBUTTONUP, 0, middle);
        GiveAndCancel(id);
    }
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, EverySetupOfTheDevicesAndExportDialogsFollowsWindowsHabits) {
    editor.Start();
    editor.Command(IDM_EDITING_SETTINGS);
    const HWND devices = editor.WaitForDialog("ettings");
    int setups = OpenEverySetup(devices, {{IDC_DEVICES_VIDEO_PLAYER, IDC_DEVICES_VIDEO_PLAYER_SETUP},
                                          {IDC_DEVICES_VIDEO_RECORDER, IDC_DEVICES_VIDEO_RECORDER_SETUP},
                                          {IDC_DEVICES_VIDEO_WRITER, IDC_DEVICES_VIDEO_WRITER_SETUP},
                                          {IDC_DEVICES_AUDIO_PLAYER, IDC_DEVICES_AUDIO_PLAYER_SETUP},
                                          {IDC_DEVICES_AUDIO_RECORDER, IDC_DEVICES_AUDIO_RECORDER_SETUP},
                                          {IDC_DEVICES_AUDIO_WRITER, IDC_DEVICES_AUDIO_WRITER_SETUP}});
    editor.Close(devices, IDOK);

    AddClipToTimeline();
    editor.Command(IDM_EXPORT_ALL);
    const HWND exporting = editor.WaitForDialog("Export");
    setups += OpenEverySetup(exporting, {{IDC_EXPORT_VIDEO_WRITER, IDC_EXPORT_VIDEO_SETUP},
                                         {IDC_EXPORT_AUDIO_WRITER, IDC_EXPORT_AUDIO_SETUP}});
    editor.Close(exporting, IDCANCEL);
    // Habits are checked only on setups that open, so with every setup button disabled the test
    // would pass without looking at one. The lower bound rules that out.
    EXPECT_GE(setups, 8) << "the players, the writers of AVI and sequences, and the sound device";
    EXPECT_EQ(editor.Exit(), 0u);
}

// The sweeps cancel the first dialog that a command opens, so they never reach one that opens from
// inside it, by a button or by its OK.
TEST_F(EditorTest, DialogsThatTheSweepMissesFollowWindowsHabits) {
    editor.Start();
    const auto expectHabits = [&](HWND dialog, const char* name) {
        if (getenv("CORVEL_SCREENSHOTS")) editor.SaveScreenshot(name, dialog);
        for (const std::string& fault : test::DialogHabitFaults(dialog))
            ADD_FAILURE() << name << ": " << fault;
    };
    // The list needs an entry to choose before its Modify button has something to work on.
    editor.Command(IDM_ADD_MARKER);
    editor.Command(IDM_EDIT_MARKERS);
    const HWND markers = editor.WaitForDialog("Edit markers");
    editor.Choose(markers, IDC_MARKERS_LIST, "0");
    editor.Press(markers, IDC_MARKERS_MODIFY);
    const HWND marker = editor.WaitForDialog("Modify marker");
    expectHabits(marker, "modify_marker");
    editor.Close(marker, IDCANCEL);
    editor.Close(markers, IDOK);

    editor.Command(IDM_MISC_PREFERENCES);
    const HWND misc = editor.WaitForDialog("Miscellaneous");
    editor.Check(misc, IDC_MISC_LOGIN, true);
    // The login dialog comes up while this one is still there, so the button is pressed without
    // expecting the dialog to go. Its closing is awaited after the login has been cancelled.
    editor.Press(misc, IDOK);
    const HWND login = editor.WaitForDialog("Log in");
    expectHabits(login, "login");
    editor.Close(login, IDCANCEL);
    editor.WaitUntil("the preferences to close", [&] { return !IsWindow(misc); });

    AddClipToTimeline();  // a picture to narrow
    // The command works on the selected clip, and the click selects it.
    editor.Click(editor.Find("MediaWnd", editor.Find("MediaMain")));
    editor.Command(IDM_NARROW_IMAGE);
    const HWND narrowing = editor.WaitForDialog();
    expectHabits(narrowing, "narrow_image");
    editor.Close(narrowing, IDCANCEL);
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, AccessKeysTickBoxesAndMoveToTheFieldOfTheirLabel) {
    editor.Start();
    editor.Command(IDM_DRAG_DROP_PREFERENCES);
    const HWND dialog = editor.WaitForDialog("Drag and drop");
    const auto keyOf = [&](int id) {
        const char key = win::MnemonicOf(Editor::Text(dialog, id));
        EXPECT_NE(key, 0) << Editor::Text(dialog, id);
        // The key codes of letters are their capitals. The cast is needed because toupper is
        // undefined for negative values, which a plain char may hold.
        return std::toupper(static_cast<unsigned char>(key));
    };
    // The state is noted first and the test waits for it to change, so it does not matter whether
    // the box starts ticked.
    const bool displacing = IsDlgButtonChecked(dialog, IDC_DROP_DISPLACE) == BST_CHECKED;
    editor.Key(keyOf(IDC_DROP_DISPLACE), {VK_MENU});
    editor.WaitUntil("the box to change", [&] {
        return (IsDlgButtonChecked(dialog, IDC_DROP_DISPLACE) == BST_CHECKED) != displacing;
    });
    editor.Key(keyOf(IDC_DROP_EFFECT_LABEL), {VK_MENU});
    // The size must be filled in or the call fails. The focus is asked of the dialog's own thread,
    // as GetFocus would see only windows of the calling one.
    GUITHREADINFO input = {.cbSize = sizeof input};
    editor.WaitUntil("the effect length to have the keyboard", [&] {
        return GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &input) &&
               input.hwndFocus == GetDlgItem(dialog, IDC_DROP_EFFECT);
    });
    editor.Close(dialog, IDCANCEL);

    // The frame of a list labels it.
    editor.Command(IDM_TOOLBAR_PREFERENCES);
    const HWND toolbar = editor.WaitForDialog("ToolBar");
    const char key = win::MnemonicOf(Editor::Text(toolbar, IDC_TOOLBAR_KEY_GROUP));
    ASSERT_NE(key, 0);
    editor.Key(std::toupper(static_cast<unsigned char>(key)), {VK_MENU});
    editor.WaitUntil("the shortcut key list to have the keyboard", [&] {
        return GetGUIThreadInfo(GetWindowThreadProcessId(toolbar, nullptr), &input) &&
               input.hwndFocus == GetDlgItem(toolbar, IDC_TOOLBAR_KEY);
    });
    editor.Close(toolbar, IDCANCEL);
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, ToolbarButtonsAndKeysGiveTheirCommands) {
    editor.Start();
    const HWND ripple = editor.Control(editor.Composition(), IDM_RIPPLE_MODE);
    editor.Click(ripple);
    // The whole caption is compared, because the text for ripple mode is also contained in the one
    // for its absence.
    editor.WaitUntil("ripple mode", [&] { return Editor::Text(ripple) == "Ripple Mode"; });
    editor.Key('R', {VK_MENU});
    editor.WaitUntil("ripple mode to end", [&] { return Editor::Text(ripple) == "NON-Ripple Mode"; });
}

// Thumbnail files are made from the Project menu, beside the commands that open and use them.
TEST_F(EditorTest, TheProjectMenuMakesThumbnailFiles) {
    editor.Start();
    // A negative height lies above the client area, on the menu bar, and 12 pixels from the left
    // falls on its first menu.
    editor.Click(editor.Main(), {12, -10});
    editor.Key(VK_ESCAPE);  // the File menu closes, and the bar keeps the keyboard
    // Plain letters do here, without Alt, as long as the bar has the keyboard: the first opens the
    // menu and the second picks the command in it.
    editor.Key('P');
    editor.Key('H');
    const HWND dialog = editor.WaitForDialog("Create thumbnails");
    editor.SaveScreenshot("create_thumbnails", dialog);
    editor.Close(dialog, IDCANCEL);
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, PreferencesPlacesAndShortcutsSurviveARestart) {
    editor.WriteSetting("COMPOSITION", "ProjectList0", "C:\\Films\\tour.vxx");
    editor.Start();
    editor.Command(IDM_UNDO_LEVEL_FIRST + 3);
    editor.Command(IDM_STATUS_AT_TOP);
    editor.Command(IDM_SHOW_PLAY_MONITOR);
    // Noted after the two commands that change the layout, so that it can be compared with what
    // arranging the windows gives in the second run.
    const RECT home = win::WindowRect(editor.Composition());
    const RECT moved{40, 500, 1000, 800};
    win::Place(editor.Composition(), moved);

    editor.Command(IDM_TOOLBAR_PREFERENCES);
    const HWND dialog = editor.WaitForDialog("ToolBar");
    editor.Choose(dialog, IDC_TOOLBAR_COMMANDS, "Directories");
    editor.Choose(dialog, IDC_TOOLBAR_KEY, "F5");
    editor.Close(dialog, IDOK);
    // The second run reads what this one leaves behind, so the test goes no further unless it
    // ended properly.
    ASSERT_EQ(editor.Exit(), 0u);

    editor.Start();
    // A first start shows two monitors; the one that was hidden must stay hidden.
    EXPECT_EQ(editor.FindAll("Preview").size(), 1u);
    RECT now = win::WindowRect(editor.Composition());
    EXPECT_TRUE(EqualRect(&now, &moved));
    editor.Click(editor.Find("MediaMain"));
    // F5 was bound to the Directories command in the first run, so the dialog opening shows that
    // the binding was read back.
    editor.Key(VK_F5);
    editor.Close(editor.WaitForDialog("Directories"));
    editor.Command(IDM_ARRANGE_WINDOWS);
    now = win::WindowRect(editor.Composition());
    EXPECT_NEAR(now.top, home.top, kFrameSlack);
    ASSERT_EQ(editor.Exit(), 0u);

    // Written by the second run, so it had read them.
    EXPECT_EQ(editor.ReadSetting("COMPOSITION", "UndoLevel"), "3");
    EXPECT_EQ(editor.ReadSetting("COMPOSITION", "ProjectList0"), "C:\\Films\\tour.vxx");
}

TEST_F(EditorTest, DamagedSettingsFilesGiveDefaults) {
    std::string damage;
    // Noise that is the same in every run: the values go through 0 to 250 in a mixed order,
    // starting 0, 138, 25, so zero bytes and line breaks are among them.
    for (int i = 0; i < 5000; ++i) damage += static_cast<char>(i * 7919 % 251);
    // The leading line break puts the first section on a line of its own after the noise, so these
    // well-formed entries with impossible values can be read.
    damage +=
        "\n[COMPOSITION]\nInitialWidth=-5\nInitialXPosition=2000000000\nInThumbMode=77\nZoomLevel=-9\n"
        "[COLORSANDFONTS]\nMainWindowsRGB=teal\n[CommandLocation]\nPlay=x\n"
        // The desk has no DV device to ask for.
        "[DDRAWSINK]\nDV Output On=0\n";
    test::WriteBytes(editor.SettingsPath(), media::AsBytes(damage));
    test::WriteBytes(editor.Folder() + "InterfaceSettings.dat", media::AsBytes(damage + "[COLORSANDFONTS\n"));
    editor.Start();
    const RECT composition = win::WindowRect(editor.Composition());
    // The file asked for a left edge at 2000000000 and a width of -5; a window near the left and
    // over 1000 wide shows that neither was taken.
    EXPECT_LT(composition.left, 100);
    EXPECT_GT(win::Width(composition), 1000);
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(EditorTest, ExportReportsItsFilesAndTakesThemIntoTheBin) {
    editor.Start();
    AddClipToTimeline();
    editor.Command(IDM_EXPORT_ALL);
    const HWND dialog = editor.WaitForDialog();
    // With interleaving off, picture and sound go to a file each, which is why two are expected.
    editor.Check(dialog, IDC_EXPORT_INTERLEAVE, false);
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, "film");
    editor.SetText(dialog, IDC_EXPORT_AUDIO_NAME, "sound");
    editor.Close(dialog, IDOK);
    const std::string report = editor.AnswerMessage("Rendering completed");

    int files = 0;
    // Lines of the message that are not paths name no existing file and add 0, so only files
    // really written are counted.
    for (const std::string_view line : media::Split(report, '\n'))
        files += win::FileExists(std::string(line));
    EXPECT_EQ(files, 2) << report;
    EXPECT_TRUE(std::ranges::any_of(editor.FindAll("ItemTitle"),
                                    [](HWND title) { return Editor::Text(title).starts_with("film"); }));
}

TEST_F(EditorTest, PlayCommandsToggleAndTheItemPreviewAnswers) {
    editor.WriteSetting("OUTPUT_SETTINGS", "HasVideo", "0");  // the commands need only one device to play on
    editor.Start();
    // Sent, not posted, because the command's own answer is wanted: 0 when there is nothing to
    // play, and 1 both when it starts and when it stops.
    const auto playItems = [&] { return win::SendCommand(editor.Main(), IDM_PLAY_SELECTED_ITEMS); };
    EXPECT_EQ(playItems(), 0) << "nothing is selected";
    AddClipToTimeline();
    editor.Command(IDM_LOOP_PLAYBACK);  // so that nothing stops by itself
    // The caption names what a click would do next, so "Stop" means that it is playing.
    const HWND play = editor.Control(editor.Composition(), IDM_PLAY);
    const auto waitFor = [&](const char* caption) {
        editor.WaitUntil(caption, [&] { return Editor::Text(play) == caption; });
    };

    editor.Click(play);
    waitFor("Stop");
    editor.Key(VK_SPACE);
    waitFor("Play");

    EXPECT_EQ(playItems(), 1);
    waitFor("Stop");
    EXPECT_EQ(playItems(), 1);
    waitFor("Play");

    editor.Command(IDM_PLAY_IN_TO_OUT);
    waitFor("Stop");
    EXPECT_EQ(editor.Exit(), 0u) << "while it plays";
}

TEST_F(EditorTest, ChangingTheSourceFitsTheClipToTheNewFile) {
    editor.Start();
    AddClipToTimeline();
    // Looked up anew each time, as the clip's window need not be the same one after the change.
    const auto clipWidth = [&] { return win::Width(win::WindowRect(editor.Find("MediaWnd"))); };
    const int twoSeconds = clipWidth();
    editor.Click(editor.Find("MediaWnd"));
    editor.AddFile(MakeClip("short.avi", 1), IDM_CHANGE_SOURCE_MEDIA);
    // At an unchanged zoom, one second takes half the width of two; 3 pixels are allowed for
    // rounding and borders.
    EXPECT_NEAR(clipWidth(), twoSeconds / 2, 3);
}

TEST_F(EditorTest, PasteFindsWhatWasCut) {
    editor.Start();
    AddClipToTimeline();
    editor.Key('X', {VK_CONTROL});
    // The old clip must be gone first, or the lookup at the end could find it and pass without
    // anything having been pasted.
    editor.WaitUntil("the clip to go", [&] { return editor.FindAll("MediaWnd").empty(); });
    editor.Key('V', {VK_CONTROL});
    editor.Find("PasteWnd");
    // Until it is confirmed, the paste is only a window of its own; Return puts it down as picture
    // and sound, and both are looked for.
    editor.Key(VK_RETURN);
    editor.Find("MediaWnd");
    editor.Find("SoundsWnd");
}

TEST_F(EditorTest, CancellingTheQuestionKeepsAModifiedProjectOpen) {
    editor.Start();
    // A marker is enough to make the project modified.
    editor.Command(IDM_ADD_MARKER);
    editor.Command(IDM_EXIT);
    editor.AnswerMessage("Save changes", IDCANCEL);
    // Being asked a second time shows that Cancel left the editor running and the project still
    // marked as modified; No then lets it end with 0.
    editor.Command(IDM_EXIT);
    editor.AnswerMessage("Save changes", IDNO);
    EXPECT_EQ(editor.WaitForExit(), 0u);
}

}  // namespace
