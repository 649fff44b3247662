/*
 * Answers message boxes and works modal dialogs in place of a user, so that a test can run code
 * that would otherwise wait for one. The boxes come in through a patched import table and go to
 * the innermost living Messages object, which `collector` points to and `lock` guards. Dialogs are
 * found by a timer on the test's own thread and get the queued scripts in order.
 */
#include "tests/support/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "callback/include/texts.h"
#include "libs/win/sync.h"

namespace test {
namespace {

win::Lock lock;
Messages* collector = nullptr;

// Points a module's imports of `original` at `replacement`.
void Redirect(HMODULE module, void* original, void* replacement) {
    auto* base = reinterpret_cast<uint8_t*>(module);
    const auto* headers =
        reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& table = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    // The loader has already put the resolved addresses in this table, so an import is recognised
    // by its address and needs no name.
    for (void*& entry :
         std::span(reinterpret_cast<void**>(base + table.VirtualAddress), table.Size / sizeof(void*))) {
        if (entry != original) continue;
        DWORD protection = 0;
        VirtualProtect(&entry, sizeof entry, PAGE_READWRITE, &protection);
        entry = replacement;
    }
}

std::deque<std::function<void(const win::Controls&)>> dialogScripts;
// Dialogs that already had their script. One may still be open beneath a newer dialog, and must
// not be taken for it.
std::vector<HWND> scriptedDialogs;

BOOL CALLBACK FindNewDialog(HWND window, LPARAM found) {
    const bool isNew =
        win::IsDialog(window) && IsWindowVisible(window) && std::ranges::count(scriptedDialogs, window) == 0;
    if (isNew) *reinterpret_cast<HWND*>(found) = window;
    return !isNew;
}

// The dialog's own message loop calls this. While no new dialog is visible the timer stays on and
// the search is repeated.
void CALLBACK RunDialogScript(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindNewDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    // The timer, the dialog and the queue entry are all settled before the script runs: a script
    // that handles messages or opens another dialog can bring this function in again.
    KillTimer(nullptr, timer);
    scriptedDialogs.push_back(dialog);
    const auto act = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    act(win::Controls(dialog));
}

}  // namespace

void InterceptMessageBoxes() {
    MyLoadString(Text::None);  // makes every test program load the library
    const FARPROC original = GetProcAddress(GetModuleHandleA("user32.dll"), "MessageBoxA");
    Redirect(GetModuleHandleA("callback.dll"), reinterpret_cast<void*>(original),
             reinterpret_cast<void*>(Messages::Show));
}

Messages::Messages(int answer) : Messages([answer](const std::string&) { return answer; }) {}

Messages::Messages(std::function<int(const std::string& text)> answer) : answer_(std::move(answer)) {
    const win::Guard guard(lock);
    // Keeps the enclosing object, which the destructor puts back. Nested objects must therefore
    // end in the reverse order of their construction.
    outer_ = std::exchange(collector, this);
}

Messages::~Messages() {
    const win::Guard guard(lock);
    collector = outer_;
}

std::vector<std::string> Messages::Texts() const {
    const win::Guard guard(lock);
    return texts_;
}

std::vector<std::string> Messages::Captions() const {
    const win::Guard guard(lock);
    return captions_;
}

int Messages::Count(TextId id) const {
    const std::string wanted = MyLoadString(id);
    return static_cast<int>(
        std::ranges::count_if(Texts(), [&](const auto& text) { return text.starts_with(wanted); }));
}

std::vector<HWND> Messages::Owners() const {
    const win::Guard guard(lock);
    return owners_;
}

int WINAPI Messages::Show(HWND owner, const char* text, const char* caption, UINT flags) {
    const win::Guard guard(lock);
    if (!collector) {
        ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
        // The refusing answer that fits the buttons, so the program under test goes on without
        // consent.
        return (flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
    }
    collector->texts_.emplace_back(text);
    collector->captions_.emplace_back(caption ? caption : "");
    collector->owners_.push_back(owner);
    return collector->answer_(text);
}

void WhenDialogOpens(std::function<void(const win::Controls&)> act) {
    dialogScripts.push_back(std::move(act));
    // Without a window each call makes a separate timer, so two waiting scripts have two timers.
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, RunDialogScript);
}

void Press(const win::Controls& dialog, int id) {
    win::SendCommand(dialog.Hwnd(), id, reinterpret_cast<LPARAM>(dialog.Item(id)));
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    constexpr DWORD kPollMs = 10;
    const int64_t deadline = win::NowMs() + timeoutMs;
    while (!condition()) {
        if (win::NowMs() > deadline) return false;
        // With no handles to wait for, this is a sleep of at most 10 ms that a new message cuts
        // short.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
        for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&message);
    }
    return true;
}

}  // namespace test
