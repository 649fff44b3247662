#include "libs/win/dialog.h"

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

ThreadWindowsDisabled::ThreadWindowsDisabled(HWND except)
    : except_(except),
      mouseHook_(SetWindowsHookExA(WH_MOUSE, KeepModalInFront, nullptr, GetCurrentThreadId())) {
    EnumThreadWindows(GetCurrentThreadId(), Disable, reinterpret_cast<LPARAM>(this));
}

ThreadWindowsDisabled::~ThreadWindowsDisabled() {
    for (const HWND window : disabled_) EnableWindow(window, TRUE);
    if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
}

// A press on a disabled window is hit-tested as an error; the active window is then the modal one.
LRESULT CALLBACK ThreadWindowsDisabled::KeepModalInFront(int code, WPARAM message, LPARAM parameter) {
    const bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                       message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN ||
                       message == WM_NCMBUTTONDOWN;
    if (code == HC_ACTION && press) {
        const auto& mouse = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(parameter);
        const HWND modal = GetActiveWindow();
        if (static_cast<int>(mouse.wHitTestCode) == HTERROR && modal && IsWindowEnabled(modal)) {
            SetWindowPos(modal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(modal);
        }
    }
    return CallNextHookEx(nullptr, code, message, parameter);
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
