#include "libs/win/kit/dialog.h"

#include "libs/win/sync.h"
#include "libs/win/window.h"

namespace kit {

INT_PTR Dialog::DoModal(int templateId, HWND owner) {
    return RunModal(MAKEINTRESOURCEA(templateId), owner);
}

HWND Dialog::Create(int templateId, HWND parent) {
    return CreateModeless(MAKEINTRESOURCEA(templateId), parent);
}

INT_PTR Dialog::OnMessage(const win::Message& message) {
    if (LRESULT result = 0; Control::Reflect(message, result)) {
        SetWindowLongPtrA(Hwnd(), DWLP_MSGRESULT, result);
        return TRUE;
    }
    return win::Dialog::OnMessage(message);
}

void EndThreadDialogs(INT_PTR result) {
    EnumThreadWindows(
        GetCurrentThreadId(), [](HWND window, LPARAM answer) __stdcall->BOOL {
            if (win::IsDialog(window)) EndDialog(window, answer);
            return TRUE;
        },
        result);
}

bool WaitDispatchingSent(HANDLE object, DWORD timeoutMs) {
    const int64_t deadline = win::NowMs() + timeoutMs;
    for (;;) {
        DWORD waitMs = INFINITE;
        if (timeoutMs != INFINITE) {
            const int64_t left = deadline - win::NowMs();
            if (left < 0) return false;
            waitMs = static_cast<DWORD>(left);
        }
        const DWORD woken = MsgWaitForMultipleObjects(1, &object, FALSE, waitMs, QS_SENDMESSAGE);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_ABANDONED_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) return false;
        // Peeking delivers what was sent and takes nothing from the queue.
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace kit
