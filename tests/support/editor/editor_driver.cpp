/*
 * Runs corvel.exe as a separate process and steers it with posted commands, window messages and
 * xdotool input, then reads results from its windows, settings file and screen. Launch sets the
 * process handle and id that the waits and window lists depend on, so it comes first. Poll is the
 * basic wait: it throws when the process ends or patience runs out, and WaitUntil adds a throw on
 * an unasked message box. Commands end in Sync, which marks the editor's message queue and waits
 * for the mark to be served. Mouse calls share the pointer position and last press.
 */
#include "tests/support/editor/editor_driver.h"

#include <dlgs.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "tests/support/folders.h"
#include "tests/support/screenshots.h"

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kPatienceMs = 60'000;  // only ever used up by a failing test
// Bounds the wait in HoldKey. Running out of it is no failure there; the call just goes on.
constexpr int kInputDelayMs = 5000;

[[noreturn]] void Fail(const std::string& reason) {
    throw std::runtime_error(reason);
}

// Skips hidden windows, which is why Descendants and TopLevelWindows list visible ones only.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK Collect(HWND window, LPARAM windows) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

void CollectCommands(HMENU menu, std::vector<UINT>& ids) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        // Submenus are walked where they stand, so the ids come out in menu order. A separator has
        // the id 0, and UINT(-1) means that the item has none.
        if (const HMENU submenu = GetSubMenu(menu, position)) {
            CollectCommands(submenu, ids);
        } else if (const UINT id = GetMenuItemID(menu, position); id != 0 && id != UINT(-1)) {
            ids.push_back(id);
        }
    }
}

// The time limit keeps a hung editor from hanging the test. The pointers passed with the text and
// select-string messages lead into this process; the system carries the text across because these
// are standard messages.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kPatienceMs, &answer);
    return static_cast<LRESULT>(answer);
}

// What xdotool calls a key or a mouse button.
std::string HostKeyName(int virtualKey) {
    constexpr std::pair<int, const char*> kNames[] = {
        {VK_LBUTTON, "1"},     {VK_RBUTTON, "3"},
        {VK_SHIFT, "Shift_L"}, {VK_CONTROL, "Control_L"},
        {VK_MENU, "Alt_L"},    {VK_RETURN, "Return"},
        {VK_ESCAPE, "Escape"}, {VK_TAB, "Tab"},
        {VK_SPACE, "space"},   {VK_BACK, "BackSpace"},
        {VK_DELETE, "Delete"}, {VK_INSERT, "Insert"},
        {VK_HOME, "Home"},     {VK_END, "End"},
        {VK_PRIOR, "Prior"},   {VK_NEXT, "Next"},
        {VK_LEFT, "Left"},     {VK_RIGHT, "Right"},
        {VK_UP, "Up"},         {VK_DOWN, "Down"},
        {VK_ADD, "KP_Add"},    {VK_SUBTRACT, "KP_Subtract"},
    };
    for (const auto& [key, name] : kNames) {
        if (key == virtualKey) return name;
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24) return media::Format("F%d", virtualKey - VK_F1 + 1);
    // The character code serves as the X key symbol. Letters map to capitals, so they are lowered
    // to name the key without Shift: 'A' is 0x41 and goes out as 0x61.
    return media::Format("0x%x", std::tolower(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) & 0xFF));
}

HWND InputMethodWindow(DWORD threadId) {
    HWND window = nullptr;
    // Passing the last window found continues the search behind it, so the loop visits the
    // top-level IME windows one by one until the thread matches.
    while ((window = FindWindowExA(nullptr, window, "IME", nullptr))) {
        if (GetWindowThreadProcessId(window, nullptr) == threadId) return window;
    }
    return nullptr;
}

PROCESS_INFORMATION StartProgram(const std::string& folder) {
    // Inherited, so that a crash ends the editor instead of waiting in a dialog.
    SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessA((folder + "corvel.exe").c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        Fail(media::Format("corvel.exe does not start: error %lu", GetLastError()));
    }
    // Closes the thread handle on return. The process handle stays open and belongs to the caller.
    const win::Handle thread(process.hThread);
    return process;
}

DWORD ExitCodeOf(HANDLE process) {
    // A process that has not ended yet also yields STILL_ACTIVE, so callers wait for the end
    // first.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    return code;
}

// Leaves out what a run of the editor in the build's own folder has written.
void CopyProgram(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory()) {
            CopyProgram(entry.path(), to / name);
        } else if (name.extension() != ".ini" && name != "corvel_c.dat") {
            CopyFileW(entry.path().c_str(), (to / name).c_str(), FALSE);
        }
    }
}

}  // namespace

Editor::Editor(std::string folder, DWORD patienceMs) : folder_(std::move(folder)), patienceMs_(patienceMs) {}

Editor::Editor() : Editor(Scratch("corvel\\"), kPatienceMs) {
    // The copy creates the folder that WriteSetting needs for its file.
    CopyProgram(Installed(), folder_);
    // A desk has no DV device, and DV output that is on asks for one each time the program plays.
    WriteSetting("DDRAWSINK", "DV Output On", "0");
    // The default project's video folder lies outside the program's, where an earlier test may have used it.
    std::error_code ignored;
    fs::remove_all("C:\\DEFAULT", ignored);
}

Editor::~Editor() {
    // Loops over a copy, since HoldKey erases from held_. The keys are pressed on the host, so
    // they would stay down for the next test if they were not released here.
    for (const int key : Keys(held_)) HoldKey(key, false);
    Kill();
}

std::string Editor::SettingsPath() const {
    // A full path is needed: the profile functions look for a bare file name in the Windows
    // folder.
    return folder_ + "corvel_" + win::UserName() + ".ini";
}

void Editor::WriteSetting(const char* section, const char* key, const std::string& value) const {
    WritePrivateProfileStringA(section, key, value.c_str(), SettingsPath().c_str());
}

std::string Editor::ReadSetting(const char* section, const char* key) const {
    char value[2000];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, SettingsPath().c_str());
    return value;
}

// The process

void Editor::Launch() {
    const PROCESS_INFORMATION started = StartProgram(folder_);
    process_.Reset(started.hProcess);
    processId_ = started.dwProcessId;
}

void Editor::Start() {
    // Any value but "0" counts as asking, and then the dialog must come, or WaitForDialog throws.
    const bool asksForDevices = ReadSetting("COMPOSITION", "ShowNewProjSettings") != "0";
    Launch();
    // Called for its wait: it returns once the composition window is visible.
    Composition();
    if (asksForDevices) Close(WaitForDialog(), IDOK);
    Sync();
    Sync();  // the start-up work is posted at the first idle moment
}

DWORD Editor::RunSecondInstance() const {
    const win::Handle second(StartProgram(folder_).hProcess);
    if (WaitForSingleObject(second.Get(), kPatienceMs) == WAIT_OBJECT_0) return ExitCodeOf(second.Get());
    // Ends the process before throwing, so that it does not outlive the test.
    TerminateProcess(second.Get(), 1);
    Fail("the second editor keeps running");
}

DWORD Editor::Exit() {
    RefuseMessageBox();
    win::PostCommand(Main(), IDM_EXIT);
    Sync();
    Sync();  // the command posts the close
    // The question about saving may or may not come. If a message box is up, it must contain this
    // text, or AnswerMessage throws.
    if (IsMessageBox(FrontDialog())) AnswerMessage("Save changes", IDNO);
    return WaitForExit();
}

DWORD Editor::WaitForExit() {
    // Poll looks at the condition before it treats a dead process as a failure, so here the end of
    // the editor counts as success.
    Poll("the editor to end", [&] { return !IsRunning(); });
    return ExitCodeOf(process_.Get());
}

void Editor::Kill() {
    if (!IsRunning()) return;
    TerminateProcess(process_.Get(), 1);
    // TerminateProcess only starts the ending; the wait makes sure that the process is gone on
    // return.
    WaitForSingleObject(process_.Get(), kPatienceMs);
}

bool Editor::IsRunning() const {
    // A wait of 0 ms merely asks for the state. Before Launch there is no handle, and the answer
    // is false.
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

// Waiting

void Editor::Poll(const std::string& what, const std::function<bool()>& ready) {
    DWORD pauseMs = 1;
    const int64_t deadline = win::NowMs() + patienceMs_;
    // The process is checked before `ready`, not after. If the editor finishes its work and ends
    // between the two, `ready` still sees the result; only an editor that was already gone when
    // `ready` said no is a failure.
    for (bool running = IsRunning(); !ready(); running = IsRunning()) {
        if (!running) {
            Fail(media::Format("the editor ended with code 0x%lx while waiting for %s",
                               ExitCodeOf(process_.Get()), what.c_str()));
        }
        if (win::NowMs() > deadline) {
            const HWND dialog = FrontDialog();
            KeepScreenshot("gave_up", nullptr);
            Fail("gave up waiting for " + what + (dialog ? "; in front is: " + MessageText(dialog) : ""));
        }
        Sleep(pauseMs);
        // The pauses grow as 1, 2, 3, 4 and 5 ms and then stay at 5, so short waits end quickly
        // and long ones use little processor time.
        pauseMs = std::min<DWORD>(pauseMs + 1, 5);
    }
}

// Looks for a message box in each round, so an unexpected one fails the test at once with its text
// instead of after the full patience.
void Editor::WaitUntil(const std::string& what, const std::function<bool()>& ready) {
    Poll(what, [&] {
        if (ready()) return true;
        const HWND box = FrontDialog();
        if (!IsMessageBox(box)) return false;
        // A box made since `ready` looked, its buttons then still on their way, may be the one awaited.
        if (ready()) return true;
        Fail("unexpected message box: " + MessageText(box));
    });
}

void Editor::RefuseMessageBox() const {
    const HWND box = FrontDialog();
    if (IsMessageBox(box)) Fail("unexpected message box: " + MessageText(box));
}

// Posted messages are served in order, so one whose effect shows from outside marks a place in the editor's
// queue. WM_SETREDRAW flips a style bit, harmlessly so on the empty input-method window that every thread
// has.
void Editor::Sync(const std::function<void()>& whileBusy) {
    // Without a main window there is no thread whose queue could be marked, so Sync returns at
    // once.
    const HWND main = FindWindowA("Corvel", nullptr);
    if (!main) return;
    // A closing editor loses its marker a moment before its main window.
    HWND marker = nullptr;
    Poll("the editor's input-method window", [&] {
        marker = InputMethodWindow(GetWindowThreadProcessId(main, nullptr));
        return marker || !IsWindow(main);
    });
    if (!marker) return;
    // TRUE sets the visible bit of the hidden marker window. Once IsWindowVisible sees it, the
    // messages posted to that thread earlier have been taken from the queue.
    PostMessageA(marker, WM_SETREDRAW, TRUE, 0);
    Poll("the editor to answer", [&] {
        if (whileBusy) whileBusy();
        return !IsWindow(marker) || IsWindowVisible(marker);
    });
    // Hides the marker again. If the bit stayed set, the next Sync would take it for an answer and
    // return too early.
    Send(marker, WM_SETREDRAW, FALSE);

    // A modal dialog shows itself a moment after it has begun to serve messages.
    Poll("a dialog to show", [&] {
        bool hidden = false;
        for (HWND dialog = nullptr; (dialog = FindWindowExA(nullptr, dialog, win::kDialogClass, nullptr));) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dialog, &owner);
            // A modal dialog disables the main window. A hidden but enabled dialog while the main
            // window is disabled is therefore one about to show, whereas with the main window
            // enabled it is no reason to wait.
            hidden |= owner == processId_ && !IsWindowVisible(dialog) && IsWindowEnabled(dialog);
        }
        return !hidden || IsWindowEnabled(main);
    });
}

// Windows

std::vector<HWND> Editor::Descendants(HWND parent) {
    std::vector<HWND> windows;
    // EnumChildWindows also goes through the children of children, so nested controls are
    // included.
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> Editor::TopLevelWindows() const {
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows goes from front to back and erase_if keeps that order, which FrontDialog relies
    // on to meet the frontmost dialog first.
    std::erase_if(windows, [&](HWND window) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        return owner != processId_;
    });
    return windows;
}

std::vector<HWND> Editor::FindAll(const char* className, HWND parent) const {
    // Keyed by top, then left, so that the sort gives reading order: windows at (top 10, left 50),
    // (10, 5) and (0, 90) come out as (0, 90), (10, 5), (10, 50).
    std::vector<std::pair<std::pair<LONG, LONG>, HWND>> found;
    for (const HWND root : parent ? std::vector{parent} : TopLevelWindows()) {
        std::vector<HWND> family = Descendants(root);
        // A given parent is not part of its own result, but top-level windows are when no parent
        // is given.
        if (!parent) family.push_back(root);
        for (const HWND window : family) {
            if (!media::EqualNoCase(win::ClassName(window), className)) continue;
            const RECT rect = win::WindowRect(window);
            found.push_back({{rect.top, rect.left}, window});
        }
    }
    std::ranges::sort(found);
    std::vector<HWND> windows;
    for (const auto& entry : found) windows.push_back(entry.second);
    return windows;
}

HWND Editor::Find(const char* className, HWND parent) {
    std::vector<HWND> found;
    WaitUntil(std::string("a window of class ") + className,
              [&] { return !(found = FindAll(className, parent)).empty(); });
    return found.front();
}

HWND Editor::FindTopLevel(const char* className) {
    WaitUntil(std::string("the window of class ") + className,
              [&] { return IsWindowVisible(FindWindowA(className, nullptr)); });
    return FindWindowA(className, nullptr);
}

HWND Editor::Control(HWND parent, int id) {
    HWND control = nullptr;
    WaitUntil(media::Format("control %d", id), [&] {
        // Searches all levels, unlike GetDlgItem, which sees direct children only. The first match
        // wins.
        for (const HWND window : Descendants(parent)) {
            if (!control && GetDlgCtrlID(window) == id) control = window;
        }
        return control != nullptr;
    });
    return control;
}

POINT Editor::Middle(HWND window) {
    const RECT client = win::ClientRect(window);
    return {client.right / 2, client.bottom / 2};
}

std::string Editor::Text(HWND window) {
    char text[4000] = "";
    // GetWindowText can't read a control of another process, so the message is sent instead. Text
    // beyond 3999 characters is cut off.
    Send(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Commands

std::vector<UINT> Editor::AllCommands() const {
    // Loaded as data, the program gives access to its menu and key table without running any of
    // its code.
    const win::Module program(
        LoadLibraryExA((folder_ + "corvel.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    std::vector<UINT> ids;
    CollectCommands(win::Menu(LoadMenuA(program.Get(), "ENGLISH")).Get(), ids);
    const HACCEL table = LoadAcceleratorsA(program.Get(), "ACCEL");
    // With a null buffer the call answers the number of entries, which sizes the vector for the
    // second call.
    std::vector<ACCEL> keys(CopyAcceleratorTableA(table, nullptr, 0));
    CopyAcceleratorTableA(table, keys.data(), keys.size());
    for (const ACCEL& key : keys) {
        // A command may have both a menu item and one or more keys; it is listed once, at its
        // first place.
        if (!std::ranges::count(ids, key.cmd)) ids.push_back(key.cmd);
    }
    ids.insert(ids.end(), {IDM_ADD_PERIODIC_MARKERS, IDM_PLAY_SELECTED_ITEMS, IDM_IMPORT_FIRST,
                           IDM_CHANGE_SOURCE_FIRST});
    std::erase(ids, IDM_EXIT);
    return ids;
}

void Editor::Command(HWND window, UINT id, LPARAM lParam) {
    // The check comes before the post, so a box left over from an earlier step is not blamed on
    // this command. A box that the command itself opens stays up for the caller.
    RefuseMessageBox();
    win::PostCommand(window, id, lParam);
    Sync();
}

void Editor::AddFile(const std::string& path, UINT command) {
    Command(command);
    ChooseFile(path);
}

// Dialogs

HWND Editor::FrontDialog() const {
    for (const HWND window : TopLevelWindows()) {
        // A modal dialog disables its owner, so with a message box over a dialog the box is the
        // enabled one.
        if (win::IsDialog(window) && IsWindowEnabled(window)) return window;
    }
    return nullptr;
}

// A dialog of nothing but text and push buttons.
bool Editor::IsMessageBox(HWND window) {
    if (!window) return false;
    bool hasButton = false;
    for (const HWND child : Descendants(window)) {
        const std::string name = win::ClassName(child);
        // Push buttons have the two lowest type values, 0 and 1. Check boxes, radio buttons and
        // group boxes lie above them and mark an ordinary dialog.
        const bool button =
            name == "Button" && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
        if (!button && name != "Static") return false;
        hasButton |= button;
    }
    return hasButton;
}

std::string Editor::MessageText(HWND box) {
    std::string text = Text(box);
    for (const HWND child : Descendants(box)) {
        // An icon is a Static control too, but holds no message text.
        const bool icon = (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        if (win::ClassName(child) == "Static" && !icon) text += "\n" + Text(child);
    }
    return text;
}

HWND Editor::WaitForDialog(const std::string& title) {
    HWND dialog = nullptr;
    WaitUntil("the dialog \"" + title + "\"", [&] {
        dialog = FrontDialog();
        return dialog && !IsMessageBox(dialog) && Text(dialog).find(title) != std::string::npos;
    });
    Sync();
    return dialog;
}

void Editor::SetText(HWND dialog, int id, const std::string& text) {
    Send(Control(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Editor::Check(HWND dialog, int id, bool checked) {
    const HWND box = Control(dialog, id);
    // A click toggles the box, so it is sent only if the state differs.
    if ((Send(box, BM_GETCHECK) == BST_CHECKED) == checked) return;
    // A click makes the box notify its dialog, which BM_SETCHECK would not do.
    PostMessageA(box, BM_CLICK, 0, 0);
    Sync();
}

void Editor::Choose(HWND dialog, int id, const std::string& text) {
    const HWND box = Control(dialog, id);
    const bool combo = win::ClassName(box) == "ComboBox";
    // The -1 starts the search at the first entry. Failure is answered with a negative value.
    if (Send(box, combo ? CB_SELECTSTRING : LB_SELECTSTRING, -1, reinterpret_cast<LPARAM>(text.c_str())) <
        0) {
        Fail("there is no entry \"" + text + "\" to choose");
    }
    // Selecting by message does not notify the dialog, so the notification a user's choice would
    // cause is posted here: the id in the low word, the code in the high word.
    Command(GetParent(box), MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
            reinterpret_cast<LPARAM>(box));
}

void Editor::Press(HWND dialog, int id) {
    // Unlike Command, this does not refuse message boxes, since `dialog` may be one itself.
    win::PostCommand(dialog, id, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    Sync();
}

void Editor::Close(HWND dialog, int id) {
    win::PostCommand(dialog, id, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    Poll("the dialog to close", [&] {
        if (!IsWindow(dialog)) return true;
        const HWND front = FrontDialog();
        // A message box over a dialog that is still visible means that the button was not accepted
        // quietly, so it throws. Once the dialog is hidden, a box that follows is left for the
        // caller.
        if (front != dialog && IsWindowVisible(dialog) && IsMessageBox(front)) RefuseMessageBox();
        return false;
    });
    // The button may have ended the editor, as when Exit answers the question about saving; Sync
    // would then have nobody to wait for.
    if (IsRunning()) Sync();
}

void Editor::ChooseFile(const std::string& path) {
    const HWND dialog = WaitForDialog();
    // Depending on its style, the system's dialog takes the name in the combo box cmb13 or in the
    // edit box edt1.
    SetText(dialog, IsWindowVisible(GetDlgItem(dialog, cmb13)) ? cmb13 : edt1, path);
    Close(dialog, IDOK);
}

std::string Editor::AnswerMessage(const std::string& text, int button) {
    HWND box = nullptr;
    // Uses Poll because WaitUntil would throw on a box. Any message box ends the wait, and one
    // with the wrong text then fails at once.
    Poll("the message \"" + text + "\"", [&] { return IsMessageBox(box = FrontDialog()); });
    const std::string shown = MessageText(box);
    if (shown.find(text) == std::string::npos) Fail("expected \"" + text + "\" but got: " + shown);
    Close(box, button);
    return shown;
}

// Screenshots

void Editor::WaitUntilPainted() {
    SyncInput();
    Poll("the windows to be painted", [&] {
        for (const HWND root : TopLevelWindows()) {
            std::vector<HWND> family = Descendants(root);
            family.push_back(root);
            if (std::ranges::any_of(family, [](HWND each) { return GetUpdateRect(each, nullptr, FALSE); }))
                return false;
        }
        return true;
    });
    // A window's update region is emptied when its painting begins, not when it ends, so the
    // editor must answer again before the picture is complete.
    SyncInput();
}

Picture Editor::Capture(HWND window) {
    WaitUntilPainted();
    RECT area = win::ClientRect(window);
    // Treats the rectangle as two corner points and moves both from client to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    return CaptureScreen(area);
}

void Editor::WaitForPlaybackColour(int red, int green, int blue, int slack) {
    // In the byte order of a captured pixel. With a slack of 10, an expected 128 accepts 118 to
    // 138.
    const int expected[] = {blue, green, red};
    WaitUntil(media::Format("(%d, %d, %d) in the Playback monitor", red, green, blue), [&] {
        for (const HWND monitor : FindAll("Preview")) {
            if (Text(monitor) != "Playback") continue;
            const Picture shown = Capture(monitor);
            const uint8_t* pixel = shown.At(shown.width / 2, shown.height / 2);
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(pixel[channel] - expected[channel]) > slack) return false;
            }
            return true;
        }
        return false;
    });
}

void Editor::SaveScreenshot(const std::string& name, HWND window) {
    WaitUntilPainted();
    KeepScreenshot(name, window);
}

// Real input

// Posted messages overtake input, so the first marker only shows that the editor is about to read it.
void Editor::SyncInput() {
    Sync();
    Sync();
}

void Editor::MoveMouse(HWND window, POINT point) {
    RefuseMessageBox();
    ClientToScreen(window, &point);
    // Kept in screen coordinates, so that presses in different windows can be compared.
    pointer_ = point;
    Shell(media::Format("xdotool mousemove %ld %ld", point.x, point.y));
    SyncInput();
}

void Editor::HoldKey(int virtualKey, bool down) {
    // Erasing first keeps a key that is pressed twice from being listed twice.
    std::erase(held_, virtualKey);
    if (down) held_.push_back(virtualKey);
    // xdotool has separate commands for the two: the right button gives "mousedown 3", Shift gives
    // "keydown Shift_L".
    const bool button = virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON;
    Shell(media::Format("xdotool %s%s %s", button ? "mouse" : "key", down ? "down" : "up",
                        HostKeyName(virtualKey).c_str()));

    // The window manager sees input first and passes it on later, or, on a title bar, keeps it.
    const int64_t deadline = win::NowMs() + kInputDelayMs;
    while ((GetAsyncKeyState(virtualKey) < 0) != down && IsRunning() && win::NowMs() < deadline) Sleep(2);
}

// Two presses of a test at one spot must not run together into a double click.
void Editor::KeepApartFromLastPress() {
    constexpr int kNearPixels = 8;
    const bool close = std::abs(pointer_.x - pressPoint_.x) < kNearPixels &&
                       std::abs(pointer_.y - pressPoint_.y) < kNearPixels;
    // With a double-click time of 500 ms, a press at 10000 and now at 10200, 350 ms are left to
    // sleep.
    const int64_t leftMs = pressMs_ + GetDoubleClickTime() + 50 - win::NowMs();
    if (close && leftMs > 0) Sleep(static_cast<DWORD>(leftMs));
    pressPoint_ = pointer_;
}

void Editor::MouseDown(int button) {
    KeepApartFromLastPress();
    HoldKey(button, true);
    pressMs_ = win::NowMs();
    SyncInput();
}

void Editor::MouseUp(int button) {
    HoldKey(button, false);
    SyncInput();
}

void Editor::Click(HWND window, POINT point, const Keys& held, int button) {
    MoveMouse(window, point);
    for (const int key : held) HoldKey(key, true);
    MouseDown(button);
    MouseUp(button);
    for (const int key : held) HoldKey(key, false);
}

void Editor::DoubleClick(HWND window, POINT point) {
    MoveMouse(window, point);
    KeepApartFromLastPress();
    // One xdotool call makes both clicks, 20 ms apart, so the time to start a second process can't
    // pull them apart.
    Shell("xdotool click --repeat 2 --delay 20 1");
    pressMs_ = win::NowMs();
    SyncInput();
}

void Editor::Drag(HWND from, POINT start, HWND to, POINT end, const Keys& held, int button) {
    constexpr int kSteps = 4;
    // Needs client coordinates, so it comes before `start` is converted.
    MoveMouse(from, start);
    // On the screen, since either window may move or go during the drag.
    ClientToScreen(from, &start);
    ClientToScreen(to, &end);
    for (const int key : held) HoldKey(key, true);
    MouseDown(button);
    for (int step = 1; step <= kSteps; ++step) {
        // The desktop's client coordinates are screen coordinates. Multiplying before dividing
        // makes the last step land exactly on `end`: from 100 to 200 the stops are 125, 150, 175
        // and 200.
        MoveMouse(GetDesktopWindow(),
                  {start.x + (end.x - start.x) * step / kSteps, start.y + (end.y - start.y) * step / kSteps});
    }
    MouseUp(button);
    for (const int key : held) HoldKey(key, false);
}

void Editor::Key(int virtualKey, const Keys& held) {
    RefuseMessageBox();
    for (const int key : held) HoldKey(key, true);
    HoldKey(virtualKey, true);
    HoldKey(virtualKey, false);
    for (const int key : held) HoldKey(key, false);
    SyncInput();
}

void Editor::Type(const std::string& text) {
    RefuseMessageBox();
    // The quotes keep the shell from interpreting the text, and "--" lets it begin with a dash.
    Shell("xdotool type --delay 2 -- '" + text + "'");
    Key(VK_SHIFT);  // arrives after the text
}

}  // namespace test
