/*
 * Drives a running editor with random input drawn from a seed. A step picks one action, posts it
 * as window messages, and then works its way out of whatever menu or dialog came up, so that the
 * next step begins at a usable main window. Keys and mouse messages wait for the editor after they
 * are posted, because later choices depend on the windows that are there by then. Actions are
 * noted in a trail before they are posted, so its end tells what led to a failure. The main window
 * and its thread are looked up once, so the editor must be up before the monkey is made.
 */
#include "tests/e2e/survival/monkey.h"

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <stdexcept>

#include "editor/dialogs/project_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "tests/support/folders.h"

namespace test {
namespace {

// Both the wait between Escapes during a render and the limit on a message sent to a control.
constexpr DWORD kRenderPatienceMs = 2000;
// In Settle, rounds 0 to 7 play with a modal dialog, later ones leave it, and after 80 the step
// fails.
constexpr int kRoundsOfPlay = 8, kRoundsToGetOut = 80;

// An entry listed twice is drawn twice as often: undo comes up 2 times in 18.
constexpr UINT kEverydayCommands[] = {
    IDM_PLAY,   IDM_PLAY,  IDM_UNDO_LAST, IDM_UNDO_LAST, IDM_REDO_LAST,         IDM_SAVE_PROJECT,
    IDM_COPY,   IDM_CUT,   IDM_PASTE,     IDM_DUPLICATE, IDM_SELECT_NEXT_ITEM,  IDM_SELECT_PREVIOUS_ITEM,
    IDM_DELETE, IDM_SPLIT, IDM_ADD_MEDIA, IDM_ADD_MEDIA, IDM_EFFECT_PARAMETERS, IDM_ZOOM_FIT_HORIZONTAL};
// The first two start other programs; after the others there would be little left to try.
constexpr UINT kAvoidedCommands[] = {IDM_DOCUMENTATION, IDM_ONLINE_SUPPORT, IDM_NEW_PROJECT, IDM_IMPORT_EDL,
                                     IDM_DIRECTORIES};
constexpr const char* kBusyPlaces[] = {"MediaWnd",  "MediaWnd",   "MediaWnd",    "SoundsWnd",
                                       "MediaMain", "SoundsMain", "TimeLineWnd", "ItemPicture"};
constexpr int kKeys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_LEFT, VK_RIGHT, VK_UP,
                         VK_DOWN,   VK_HOME,   VK_END, VK_NEXT, VK_PRIOR, VK_DELETE};
constexpr const char* kEntries[] = {"",   "0",   "1",    "2",   "7",   "33",  "100",
                                    "-5", "0.5", "1:10", "12+", "abc", "%s%n"};

// A modal dialog disables its owner but not the owner's children, so the root window has to be
// asked as well.
bool TakesInput(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window) &&
           IsWindowEnabled(GetAncestor(window, GA_ROOT));
}

std::vector<HWND> UsableChildren(HWND parent) {
    std::vector<HWND> children = Editor::Descendants(parent);
    std::erase_if(children,
                  [](HWND child) { return !TakesInput(child) || win::ClassName(child) == "Static"; });
    return children;
}

std::string Describe(HWND window) {
    return media::Format("%s %d in %s", win::ClassName(window).c_str(), GetDlgCtrlID(window),
                         win::WindowText(GetAncestor(window, GA_ROOT)).c_str());
}

// The last of these that the dialog has.
int WayOut(HWND dialog) {
    // The last match wins: Yes, No and Cancel give Cancel, Yes and No give No, a lone OK gives OK.
    // With none of them it stays IDCANCEL, the command that Escape sends.
    int way = IDCANCEL;
    for (const int id : {IDOK, IDNO, IDCANCEL}) {
        if (GetDlgItem(dialog, id)) way = id;
    }
    return way;
}

}  // namespace

Monkey::Monkey(Editor& editor, unsigned seed, std::vector<std::string> files)
    : editor_(editor),
      random_(seed),
      files_(std::move(files)),
      commands_(editor.AllCommands()),
      main_(editor.Main()),
      thread_(GetWindowThreadProcessId(main_, nullptr)) {
    for (const UINT id : kAvoidedCommands) std::erase(commands_, id);
}

void Monkey::Step() {
    // The bounds add up: 25% any command, 17% an everyday one, 10% a drop from the bin, 4% a key,
    // 44% a control.
    const int choice = Below(100);
    if (choice < 25) {
        GiveCommand(Any(commands_));
    } else if (choice < 42) {
        GiveCommand(Any(kEverydayCommands));
    } else if (choice < 52) {
        DropFromBin();
    } else if (choice < 56) {
        PressKey(Input().hwndFocus, Any(kKeys));
    } else {
        UseControl(AnyWindow());
    }
    Settle();
}

void Monkey::Note(std::string line) {
    trail_.push_back(std::move(line));
}

std::string Monkey::Trail() const {
    std::string text;
    // With 30 notes this starts at 5, with 10 at 0; the min keeps the unsigned subtraction from
    // wrapping.
    for (size_t i = trail_.size() - std::min<size_t>(trail_.size(), 25); i < trail_.size(); ++i)
        text += trail_[i] + "\n";
    return text;
}

GUITHREADINFO Monkey::Input() const {
    // The call fails unless cbSize is set. After a failure the handles are still null, and
    // PressKey ignores a null window.
    GUITHREADINFO input{.cbSize = sizeof input};
    GetGUIThreadInfo(thread_, &input);
    return input;
}

// A render takes no input but Escape, and may have been asked for hours of film.
void Monkey::Sync() {
    int64_t escapeMs = win::NowMs() + kRenderPatienceMs;
    editor_.Sync([&] {
        if (win::NowMs() < escapeMs) return;
        PostMessageA(main_, WM_KEYDOWN, VK_ESCAPE, 1);
        // The deadline moves on from itself, so Escapes go out after about 2, 4 and 6 seconds of
        // waiting.
        escapeMs += kRenderPatienceMs;
    });
}

// Input

void Monkey::GiveCommand(UINT id) {
    Note(media::Format("command %u", id));
    win::PostCommand(main_, id);
}

void Monkey::PressKey(HWND window, int key) {
    if (!window) return;
    Note(media::Format("key 0x%x to %s", key, Describe(window).c_str()));
    PostMessageA(window, WM_KEYDOWN, key, 1);
    Sync();
    // The key press may have closed the window or moved the focus, so the release goes to whatever
    // has the focus now. The top two bits mark a key that was down and is being released.
    if (const HWND focus = Input().hwndFocus) PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
}

// Threads that share their input also share the keyboard's state.
void Monkey::HoldOnly(int key) {
    // The table replaces the whole keyboard state, so key 0 releases everything.
    BYTE keys[256]{};
    if (key) keys[key] = 0x80;
    AttachThreadInput(GetCurrentThreadId(), thread_, TRUE);
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), thread_, FALSE);
    // Mouse messages carry Shift and Ctrl in their wParam, and PostMouse adds them from here. Alt
    // has no such flag and shows in the key state alone.
    heldKey_ = key == VK_SHIFT ? MK_SHIFT : key == VK_CONTROL ? MK_CONTROL : 0;
    if (key) Note(media::Format("hold 0x%x", key));
}

HWND Monkey::AnyWindow() {
    std::vector<HWND> windows;
    if (OneIn(2)) windows = editor_.FindAll(Any(kBusyPlaces));
    if (windows.empty()) {
        const HWND root = Any(editor_.TopLevelWindows());
        windows = UsableChildren(root);
        // The root itself keeps the list from being empty when it has no usable children.
        windows.push_back(root);
    }
    return Any(windows);
}

// Edges are where trims, fades and splitters are grabbed.
POINT Monkey::AnyPoint(HWND window) {
    const auto along = [&](LONG length) {
        // For a length of 500, a place is 0 to 3 or 0 to 399, and a third of them are mirrored to
        // the far end: 3 becomes 496. An empty side counts as 1 and gives 0.
        const LONG place = Below(std::clamp<LONG>(length, 1, OneIn(3) ? 4 : 400));
        return OneIn(3) ? std::max<LONG>(0, length - 1 - place) : place;
    };
    const RECT client = win::ClientRect(window);
    POINT point{along(client.right), along(client.bottom)};
    ClientToScreen(window, &point);
    return point;
}

void Monkey::PostMouse(HWND window, UINT message, WPARAM buttons, POINT onScreen) {
    const GUITHREADINFO input = Input();
    // Posted messages bypass mouse capture and reach even disabled windows, so both are handled
    // here as they would be for real input. The point is converted only after the window is
    // settled, since it is relative to the receiver.
    if (input.hwndCapture) window = input.hwndCapture;
    if (!TakesInput(window) || (input.flags & GUI_INMENUMODE)) return;
    SetCursorPos(onScreen.x, onScreen.y);
    ScreenToClient(window, &onScreen);
    PostMessageA(window, message, buttons | heldKey_, MAKELPARAM(onScreen.x, onScreen.y));
    Sync();
}

void Monkey::Drag(HWND window, POINT from, POINT to, bool rightButton) {
    Note(media::Format("%s button on %s, from %ld,%ld to %ld,%ld", rightButton ? "right" : "left",
                       Describe(window).c_str(), from.x, from.y, to.x, to.y));
    const WPARAM button = rightButton ? MK_RBUTTON : MK_LBUTTON;
    PostMouse(window, WM_MOUSEMOVE, 0, from);
    PostMouse(window, rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button, from);
    // Equal points make a plain click, without moves between press and release.
    if (from.x != to.x || from.y != to.y) {
        PostMouse(window, WM_MOUSEMOVE, button, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        // A shortcut can be pressed in the middle of a drag.
        if (OneIn(12) && IsWindowEnabled(main_) && !(Input().flags & GUI_INMENUMODE)) {
            GiveCommand(Any(kEverydayCommands));
            Sync();
        }
        PostMouse(window, WM_MOUSEMOVE, button, to);
    }
    PostMouse(window, rightButton ? WM_RBUTTONUP : WM_LBUTTONUP, 0, to);
}

void Monkey::DropFromBin() {
    const std::vector<HWND> items = editor_.FindAll("ItemPicture");
    const std::vector<HWND> sections = editor_.FindAll(OneIn(4) ? "SoundsMain" : "MediaMain");
    if (items.empty() || sections.empty()) return GiveCommand(IDM_ARRANGE_WINDOWS);
    const HWND item = Any(items);
    POINT to{Below(200), Below(100)};
    ClientToScreen(sections.front(), &to);
    Drag(item, AnyPoint(item), to, false);
}

void Monkey::UseControl(HWND control) {
    const std::string kind = win::ClassName(control);
    const HWND parent = GetParent(control);
    // Setting a selection by message does not notify the parent, so the notification is posted by
    // hand.
    const auto notify = [&](int code) {
        win::PostCommand(parent, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
    };
    // The timeout keeps a busy editor from blocking the test; the answer is then 0.
    const auto send = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(control, message, wParam, lParam, SMTO_NORMAL, kRenderPatienceMs, &answer);
        return answer;
    };
    if (!TakesInput(control)) return;

    if (kind == "Edit" || media::StartsWithNoCase(kind, "RichEdit")) {
        if (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) return;
        const POINT point = AnyPoint(control);
        Drag(control, point, point, false);
        const char* const entry = Any(kEntries);
        Note(media::Format("type \"%s\"", entry));
        send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(entry));
    } else if (kind == "ComboBox" || kind == "ListBox") {
        const bool combo = kind == "ComboBox";
        // An empty list counts as one entry, so that there is a range to draw from.
        const int index = Below(std::max<size_t>(1, send(combo ? CB_GETCOUNT : LB_GETCOUNT)));
        Note(media::Format("entry %d of %s", index, Describe(control).c_str()));
        send(combo ? CB_SETCURSEL : LB_SETCURSEL, index);
        notify(combo ? CBN_SELCHANGE : LBN_SELCHANGE);
    } else if (kind == "ScrollBar" || kind == TRACKBAR_CLASSA) {
        PressKey(control, Any(std::vector{VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_RIGHT}));
    } else {
        const int held = OneIn(5) ? Any(std::vector{VK_SHIFT, VK_CONTROL, VK_MENU}) : 0;
        if (held) HoldOnly(held);
        const POINT from = AnyPoint(control);
        // Half the drags, and all on buttons, stay in place as clicks. Of the rest, one in six
        // ends in some other window, the others up to 80 pixels across and 35 down or up from the
        // start.
        const POINT to = OneIn(2) || kind == "Button" ? from
                         : OneIn(6)                   ? AnyPoint(AnyWindow())
                                    : POINT{from.x + Below(160) - 80, from.y + Below(70) - 35};
        Drag(control, from, to, OneIn(7));
        // Windows without this class style get no double clicks from the system. The Drag above
        // was the first click.
        if (OneIn(8) && (GetClassLongA(control, GCL_STYLE) & CS_DBLCLKS)) {
            Note("and again, as a double click");
            PostMouse(control, WM_LBUTTONDBLCLK, MK_LBUTTON, to);
            PostMouse(control, WM_LBUTTONUP, 0, to);
        }
        // Otherwise the key would stay down for the steps that follow.
        if (held) HoldOnly(0);
    }
}

// Menus and dialogs

void Monkey::Settle() {
    // Menus come first, then a dialog that blocks the main window, then message boxes, which are
    // left at once. Any other window blocking the main one is asked to close. A dialog that leaves
    // the main window enabled may stay open for later steps.
    for (int round = 0; round < kRoundsToGetOut; ++round) {
        Sync();
        if (Input().flags & GUI_INMENUMODE) {
            UseMenu();
        } else if (const HWND dialog = editor_.FrontDialog(); dialog && !IsWindowEnabled(main_)) {
            UseDialog(dialog, round >= kRoundsOfPlay);
        } else if (dialog && Editor::IsMessageBox(dialog)) {
            UseDialog(dialog, true);
        } else if (!IsWindowEnabled(main_)) {
            std::vector<HWND> windows = editor_.TopLevelWindows();
            std::erase_if(windows, [](HWND window) { return !IsWindowEnabled(window); });
            // Nothing takes input at the moment, so the next round's Sync waits and looks again.
            if (windows.empty()) continue;
            Note("close " + Describe(windows.front()));
            PostMessageA(windows.front(), WM_CLOSE, 0, 0);
        } else {
            return;
        }
    }
    throw std::runtime_error("there is no way back to the main window");
}

void Monkey::UseMenu() {
    const HWND owner = Input().hwndMenuOwner;
    for (int steps = Below(12); steps > 0; --steps) PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 1);
    Note("in a menu");
    PressKey(owner, OneIn(4) ? VK_ESCAPE : VK_RETURN);
}

void Monkey::UseDialog(HWND dialog, bool leave) {
    const std::vector<HWND> controls = UsableChildren(dialog);
    const auto press = [&](int id) {
        Note(media::Format("button %d of %s", id, Editor::MessageText(dialog).substr(0, 120).c_str()));
        // Posted, because a button may open another dialog, and a sent command would not return
        // until that closed.
        win::PostCommand(dialog, id, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    };
    const bool choosesFile = !editor_.FindAll("SHELLDLL_DefView", dialog).empty();
    if (choosesFile) fileDialogs_.insert(dialog);
    // Emptied directory lists leave nowhere to render to, as the Directories command would, which it avoids.
    const bool editsDirectories = GetDlgItem(dialog, IDC_DIRECTORIES_LIST) != nullptr;
    if (leave || editsDirectories || controls.empty() || !editor_.FindAll(WC_TREEVIEWA, dialog).empty()) {
        press(WayOut(dialog));
    } else if (choosesFile) {
        UseFileDialog(dialog, GetDlgItem(dialog, IsWindowVisible(GetDlgItem(dialog, cmb13)) ? cmb13 : edt1));
    } else if (Editor::IsMessageBox(dialog)) {
        press(GetDlgCtrlID(Any(controls)));
    } else if (OneIn(4) && TakesInput(GetDlgItem(dialog, IDOK))) {
        press(IDOK);
    } else {
        UseControl(Any(controls));
    }
}

// Only the monkey's own files are ever named, whatever folder the dialog shows.
void Monkey::UseFileDialog(HWND dialog, HWND nameBox) {
    const bool saving = Editor::Text(dialog, IDOK).find("Save") != std::string::npos;
    // Three names are enough for later saves to meet files that exist already. Any question about
    // that is left to Settle's next round.
    const std::string path = saving ? Scratch(media::Format("saved%d", Below(3))) : Any(files_);
    Note("choose " + path + " in " + Editor::Text(dialog));
    SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    win::PostCommand(dialog, IDOK);
    Sync();
}

}  // namespace test
