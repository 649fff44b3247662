#include "editor/shell/launch_checks.h"

#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/settings/messages.h"
#include "editor/shell/main_window.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

// The mutex covers the seconds in which the first editor has no main window yet.
bool IsOnlyInstance() {
    static const win::Handle running(CreateMutexA(nullptr, FALSE, "CorvelEditorRunning"));
    const bool claimed = GetLastError() == ERROR_ALREADY_EXISTS;
    const HWND other = FindWindowA(kMainWindowClass, nullptr);
    if (!other) return !claimed;
    if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
    SetForegroundWindow(GetLastActivePopup(other));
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
