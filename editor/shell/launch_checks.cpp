#include "editor/shell/launch_checks.h"

#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/settings/messages.h"
#include "editor/shell/main_window.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/sync.h"

namespace corvel {
namespace {

constexpr DWORD kLookAgainMs = 20;
// Longer than an editor under load takes from its check to its main window.
constexpr int64_t kMostWaitMs = 20'000;

bool BringForward(HWND other) {
    if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(other));
    return false;
}

// Owning the mutex from here on, an editor is also seen in the seconds before its main window shows, and
// in its last moments after the window has gone. A start then waits to learn which way that goes: ending
// unseen would leave a user who starts the editor again just after closing it with nothing.
bool IsOnlyInstance() {
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, kRunningMutexName);
    const bool claimed = GetLastError() == ERROR_ALREADY_EXISTS;
    static const win::Handle running(mutex);
    if (const HWND other = FindWindowA(kMainWindowClass, nullptr)) return BringForward(other);
    if (!running || !claimed) return true;
    for (const int64_t deadline = win::NowMs() + kMostWaitMs; win::NowMs() < deadline;) {
        const DWORD waited = WaitForSingleObject(running.Get(), kLookAgainMs);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return true;
        if (const HWND other = FindWindowA(kMainWindowClass, nullptr)) return BringForward(other);
    }
    return false;
}

bool AcceptsProgramDirectory() {
    return ProgramDirectory().find(' ') == std::string::npos ||
           AskMessage(Text::BlankInProgramDirectory, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool AcceptsDisplay() {
    const win::ClientDc screen(nullptr);
    const bool suits = GetDeviceCaps(screen, BITSPIXEL) >= 15 && GetDeviceCaps(screen, HORZRES) >= 700 &&
                       GetDeviceCaps(screen, VERTRES) >= 500;
    if (!suits) ShowMessage(Text::DisplayTooPoor);
    return suits;
}

bool AcceptsFreeMemory() {
    MEMORYSTATUSEX memory{.dwLength = sizeof memory};
    if (!GlobalMemoryStatusEx(&memory)) return true;
    const DWORDLONG megabytes = memory.ullAvailPhys / 1'024'000;
    return megabytes >= 20 ||
           AskMessage(Text::LittleFreeMemory, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
                      media::Format("%iMB !", static_cast<int>(megabytes))) == IDYES;
}

}  // namespace

bool MayStart() {
    return IsOnlyInstance() && AcceptsProgramDirectory() && AcceptsDisplay() && AcceptsFreeMemory();
}

}  // namespace corvel
