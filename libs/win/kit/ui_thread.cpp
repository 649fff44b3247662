#include "libs/win/kit/ui_thread.h"

#include <new>

#include "libs/win/kit/dialog.h"

namespace kit {

namespace {
thread_local UiThread* serving = nullptr;
}  // namespace

bool UiThread::Start(std::function<void()> init, Filter filter, Filter modal) {
    Quit();
    filter_ = std::move(filter);
    modal_ = std::move(modal);
    const win::Event started;
    try {
        thread_ = win::Thread([this, &init, &started] { Loop(init, started); });
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The new thread's windows may be children of ours, whose creation sends to this thread.
    WaitDispatchingSent(started.Get());
    return true;
}

void UiThread::Loop(const std::function<void()>& init, const win::Event& started) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // gives the thread its queue before anyone posts
    id_ = GetCurrentThreadId();
    serving = this;
    const HHOOK hook = modal_ ? SetWindowsHookExA(WH_MSGFILTER, ModalHook, nullptr, id_) : nullptr;
    if (init) init();
    started.Set();
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (filter_ && filter_(message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (hook) UnhookWindowsHookEx(hook);
    serving = nullptr;
}

LRESULT CALLBACK UiThread::ModalHook(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code >= 0 && message && !message->hwnd && serving && serving->modal_(*message)) return TRUE;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool UiThread::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    return id_ && PostThreadMessageA(id_, message, wParam, lParam);
}

void UiThread::Quit() {
    if (!thread_) return;
    Post(WM_QUIT);
    WaitDispatchingSent(thread_.Get());
    thread_.Join();
    thread_ = {};
    id_ = 0;
}

}  // namespace kit
