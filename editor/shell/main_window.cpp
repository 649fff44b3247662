#include "editor/shell/main_window.h"

#include <dde.h>

#include "editor/base/abort.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/status_help.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/playback.h"
#include "editor/model/project.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/shell/help_commands.h"
#include "editor/shell/stored_settings.h"
#include "editor/shell/view_commands.h"
#include "editor/ui/placement.h"

namespace corvel {
namespace {

// What the windows draw and read with is released by start-up's clean-up, once they are all gone.
void OnClose() {
    if (QuitFlag || BusyWindow) return;
    EndTimelineDrag();
    StopIfMoving();
    if (!AskToSaveProject()) return;
    CloseHelp();
    if (IsCommandChecked(IDM_SAVE_SETTINGS_ON_EXIT)) SaveSettings();
    CancelPreviewRequests();
    QuitFlag = true;
    StopPreviewWorkers();
    CloseProject();
    DeleteFileA(AutosavePath().c_str());
    DestroyWindow(MainWindow);
}

void OnTimer(UINT_PTR id) {
    // Behind a dialog the project may be half loaded, and must not replace the last good copy.
    if (id != IDT_AUTOSAVE || !AutoSaveOn || BusyWindow || IsPlaying || !IsWindowEnabled(MainWindow)) return;
    EndTimelineDrag();
    AutoSaveProject();
}

void OnMenuSelect(WPARAM wParam) {
    const bool isCommand = !(HIWORD(wParam) & MF_POPUP);  // a submenu gives its position for an id
    ShowStatusHelp(isCommand ? LOWORD(wParam) : int{Help::None});
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: return QuitFlag ? 0 : RunCommand(LOWORD(wParam), lParam);
        case WM_SIZE: MainWindowShowState = static_cast<int>(wParam); return 0;
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_DDE_ACK:
        case WM_DDE_DATA: OnBrowserAnswer(message, reinterpret_cast<HWND>(wParam)); return 0;
        case WM_INITMENU: UpdateWindowMenu(); break;
        case WM_MENUSELECT: OnMenuSelect(wParam); break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace corvel
