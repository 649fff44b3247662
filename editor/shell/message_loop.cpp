#include "editor/bins/monitors/monitor.h"
#include "editor/bins/window_classes.h"
#include "editor/composition/composition_window.h"
#include "editor/engine/playback.h"
#include "editor/resources/commands.h"
#include "editor/shell/main_window.h"
#include "editor/shell/trim_commands.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "libs/media/text.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr int kPollPeriodMs = 20;
constexpr char kHelpViewerClass[] = "HH Parent";

// Text fields, the paste markers, the monitors and the documentation get every key as it is typed.
bool TakesRawKeys(HWND focus) {
    if (!focus) return false;
    if (win::ClassName(GetAncestor(focus, GA_ROOT)) == kHelpViewerClass) return true;
    const std::string name = win::ClassName(focus);
    return media::EqualNoCase(name, "Edit") || media::StartsWithNoCase(name, "RichEdit") ||
           name == kPasteClass || IsBinTextField(focus) || IsMonitorWindow(focus);
}

// In the Trim page's time fields Enter ends the edit and Tab goes to the next field.
bool HandleTrimFieldKey(const MSG& message) {
    if (message.message != WM_CHAR || (message.wParam != '\r' && message.wParam != '\t')) return false;
    const UINT nextField = NextTrimFieldCommand(GetFocus());
    if (!nextField) return false;
    if (message.wParam == '\t') {
        PostCommand(nextField);
    } else {
        SetFocus(TrimPageWindow);
    }
    return true;
}

bool HandleKey(MSG& message) {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    if (TakesRawKeys(GetFocus())) return HandleTrimFieldKey(message);
    return TranslateAcceleratorA(MainWindow, AcceleratorTable(), &message);
}

}  // namespace

int RunMessageLoop() {
    bool startupWorkPending = true;
    int64_t nextPollMs = 0;
    for (;;) {
        // By the clock rather than when idle, so that a moving mouse cannot hold the play cursor back.
        if (IsPlaying && win::NowMs() >= nextPollMs) {
            PollPlayback();
            nextPollMs = win::NowMs() + kPollPeriodMs;
        }

        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
            if (HandleKey(message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (std::exchange(startupWorkPending, false)) {
            PostCommand(IDM_STARTUP_WORK_FILE);
        } else {
            const auto untilPollMs = static_cast<DWORD>(std::max<int64_t>(0, nextPollMs - win::NowMs()));
            MsgWaitForMultipleObjects(0, nullptr, FALSE, IsPlaying ? untilPollMs : INFINITE, QS_ALLINPUT);
        }
    }
}

}  // namespace corvel
