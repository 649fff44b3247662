#include "libs/win/dialog.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "libs/media/text.h"
#include "libs/win/mnemonics.h"
#include "libs/win/module.h"

namespace win {

void Controls::SetTitle(std::string_view text) const {
    SetWindowTextA(parent_, std::string(text).c_str());
}

void Controls::SetText(int id, std::string_view text) const {
    SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

std::optional<int> Controls::GetInt(int id) const {
    const auto value = media::ParseInteger(GetText(id));
    if (!value || !std::in_range<int>(*value)) return std::nullopt;
    return static_cast<int>(*value);
}

int Controls::AddChoice(int id, std::string_view text, LPARAM data) const {
    const auto index = Send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(text).c_str()));
    Send(id, CB_SETITEMDATA, index, data);
    return static_cast<int>(index);
}

HWND ModalOwner(HWND fallback) {
    const HWND active = GetActiveWindow();
    return active && IsWindowEnabled(active) && IsWindowVisible(active) ? active : fallback;
}

namespace {

constexpr UINT kStayPut = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;
constexpr ULONGLONG kTopmostWaitMs = 3'000;

// The window that the calling thread's disabled windows wait for on another thread, while one does.
thread_local HWND FrontOfThread = nullptr;

bool IsUsable(HWND window) {
    return window && IsWindowEnabled(window) && IsWindowVisible(window);
}

// The window that blocks the calling thread's windows: its own active one, else the active window of the
// thread that they wait for, which is that thread's modal box or dialog when one is up.
HWND BlockingWindow() {
    if (const HWND active = GetActiveWindow(); IsUsable(active)) return active;
    if (!IsWindow(FrontOfThread)) return nullptr;
    GUITHREADINFO thread{.cbSize = sizeof thread};
    if (GetGUIThreadInfo(GetWindowThreadProcessId(FrontOfThread, nullptr), &thread) &&
        IsUsable(thread.hwndActive)) {
        return thread.hwndActive;
    }
    return IsUsable(FrontOfThread) ? FrontOfThread : nullptr;
}

// A window of another thread comes up with the windows that own it, which are that thread's, and is raised
// by that thread, so that this one does not wait for it. The window system raises only a window that no
// window of the program lies above, and an owned window lies above its owner: so the owned ones leave the
// screen while their owner rises, and come back above it.
void BringToFront(HWND window) {
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == GetCurrentThreadId()) {
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else {
        std::vector<HWND> chain;  // from the window to the owner of them all
        for (HWND owner = window; owner && GetWindowThreadProcessId(owner, nullptr) == thread;
             owner = GetWindow(owner, GW_OWNER)) {
            chain.push_back(owner);
        }
        const HWND top = chain.back();
        chain.pop_back();
        for (const HWND owned : chain)
            SetWindowPos(owned, nullptr, 0, 0, 0, 0,
                         kKeep | SWP_NOZORDER | SWP_HIDEWINDOW | SWP_ASYNCWINDOWPOS);
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, kKeep | SWP_ASYNCWINDOWPOS);
        for (auto owned = chain.rbegin(); owned != chain.rend(); ++owned) {
            const UINT activate = *owned == window ? 0 : SWP_NOACTIVATE;
            SetWindowPos(*owned, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS | activate);
        }
    }
    SetForegroundWindow(window);
}

// Any button's press, single or double, on a client area or a window's frame: the second press of a double
// click comes as a message of its own, and the window manager raises the window for it too.
bool IsPress(UINT message) {
    constexpr UINT kPresses[] = {
        WM_LBUTTONDOWN,   WM_LBUTTONDBLCLK,   WM_RBUTTONDOWN,   WM_RBUTTONDBLCLK,
        WM_MBUTTONDOWN,   WM_MBUTTONDBLCLK,   WM_XBUTTONDOWN,   WM_XBUTTONDBLCLK,
        WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONDBLCLK,
        WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK, WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK,
    };
    return std::ranges::find(kPresses, message) != std::end(kPresses);
}

BOOL CALLBACK FindWindowInSight(HWND window, LPARAM found) {
    if (!IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

}  // namespace

HWND FrontOwner() {
    bool inSight = false;
    EnumThreadWindows(GetCurrentThreadId(), FindWindowInSight, reinterpret_cast<LPARAM>(&inSight));
    if (inSight) return nullptr;
    const HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    return process == GetCurrentProcessId() && IsUsable(foreground) ? foreground : nullptr;
}

namespace {

// The boxes that other threads of the process show over the windows of `ownersThread`.
struct BoxSearch {
    DWORD ownersThread, frontsThread;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<BoxSearch*>(parameter);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    const HWND owner = GetWindow(window, GW_OWNER);
    if (process == GetCurrentProcessId() && thread != search.ownersThread && thread != search.frontsThread &&
        owner && GetWindowThreadProcessId(owner, nullptr) == search.ownersThread && IsDialog(window)) {
        search.boxes.push_back(window);
    }
    return TRUE;
}

}  // namespace

void HandBoxesTo(HWND front) {
    BoxSearch search{GetCurrentThreadId(), GetWindowThreadProcessId(front, nullptr), {}};
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    if (search.boxes.empty()) return;
    // `front` is made topmost by its own thread. A box shown anew before that would come under it: so
    // they wait for it, taking what that thread sends meanwhile, for at most a few seconds.
    for (const auto until = GetTickCount64() + kTopmostWaitMs;
         !(GetWindowLongA(front, GWL_EXSTYLE) & WS_EX_TOPMOST) && IsWindow(front) &&
         GetTickCount64() < until;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // Windows are listed from the top down.
    for (auto box = search.boxes.rbegin(); box != search.boxes.rend(); ++box) {
        SetWindowLongPtrA(*box, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(front));
        EnableWindow(front, FALSE);
        // Shown anew, the window manager stacks it with its new owner.
        if (!IsWindowVisible(*box)) continue;
        SetWindowPos(
            *box, nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_ASYNCWINDOWPOS);
        SetWindowPos(*box, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS);
        SetForegroundWindow(*box);
    }
}

ModalKeptInFront::ModalKeptInFront(HWND front)
    : front_(front),
      outerFront_(FrontOfThread),
      mouseHook_(SetWindowsHookExA(WH_MOUSE, OnMouse, nullptr, GetCurrentThreadId())) {
    if (!front_) return;
    FrontOfThread = front_;
    SetWindowPos(front_, HWND_TOPMOST, 0, 0, 0, 0, kStayPut);
}

ModalKeptInFront::~ModalKeptInFront() {
    if (front_) {
        FrontOfThread = outerFront_;
        if (IsWindow(front_)) SetWindowPos(front_, HWND_NOTOPMOST, 0, 0, 0, 0, kStayPut);
    }
    if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
}

// A press on a disabled window is hit-tested as an error.
LRESULT CALLBACK ModalKeptInFront::OnMouse(int code, WPARAM message, LPARAM parameter) {
    if (code == HC_ACTION && IsPress(static_cast<UINT>(message)) &&
        static_cast<int>(reinterpret_cast<const MOUSEHOOKSTRUCT*>(parameter)->wHitTestCode) == HTERROR) {
        if (const HWND blocking = BlockingWindow()) BringToFront(blocking);
    }
    return CallNextHookEx(nullptr, code, message, parameter);
}

ThreadWindowsDisabled::ThreadWindowsDisabled(HWND except) : except_(except) {
    EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
}

ThreadWindowsDisabled::~ThreadWindowsDisabled() {
    for (const HWND window : disabled_) EnableWindow(window, TRUE);
}

BOOL CALLBACK ThreadWindowsDisabled::Disable(HWND window, LPARAM parameter) {
    auto& self = *reinterpret_cast<ThreadWindowsDisabled*>(parameter);
    if (window != self.except_ && IsWindowVisible(window) && !EnableWindow(window, FALSE)) {
        self.disabled_.push_back(window);
    }
    return TRUE;
}

INT_PTR Dialog::RunModal(const char* templateName, HWND owner) {
    owner = ModalOwner(owner);
    const ThreadWindowsDisabled others(owner);
    return DialogBoxParamA(ThisModule(), templateName, owner, Procedure, reinterpret_cast<LPARAM>(this));
}

HWND Dialog::CreateModeless(const char* templateName, HWND owner) {
    modeless_ = true;
    return CreateDialogParamA(ThisModule(), templateName, owner, Procedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!self) return FALSE;
    static_cast<Controls&>(*self) = Controls(id == WM_NCDESTROY ? nullptr : window);
    return self->OnMessage({id, wParam, lParam});
}

INT_PTR Dialog::OnMessage(const Message& message) {
    switch (message.id) {
        case WM_INITDIALOG:
            OnInit();
            if (!modeless_) {
                GiveMnemonics(Hwnd());
                SetForegroundWindow(Hwnd());
            }
            return TRUE;
        case WM_COMMAND:
            switch (const Command command(message); command.id) {
                case IDOK: OnOk(); break;
                case IDCANCEL: OnCancel(); break;
                default: OnCommand(command);
            }
            return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            OnScroll(GetDlgCtrlID(message.Pointer<HWND__>()), LOWORD(message.wParam));
            return TRUE;
        case WM_TIMER: OnTimer(message.wParam); return TRUE;
        case WM_DESTROY: OnDestroy(); return FALSE;
        default: return FALSE;
    }
}

void Dialog::End(INT_PTR result) {
    if (modeless_) {
        DestroyWindow(Hwnd());
    } else {
        EndDialog(Hwnd(), result);
    }
}

}  // namespace win
