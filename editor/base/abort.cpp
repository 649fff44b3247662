/*
 * Lets a long operation on the main thread notice Escape and repaint windows without running the
 * full message loop.
 */
#include "editor/base/abort.h"

#include <windows.h>

namespace corvel {

int IsAborted() {
    return AbortFlag ? 1 : 0;
}

bool CheckUserAbort() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Peeking has removed the quit message despite the key filter, so it is posted again
            // for the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return AbortFlag;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) AbortFlag = true;
    }
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT)) {
        DispatchMessageA(&message);
    }
    return AbortFlag;
}

}  // namespace corvel
