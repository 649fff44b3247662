/*
 * Provides the clock, the re-entrant mutex and the joined thread. The mutex is an owner and a
 * depth: its inner lock is held only to change the owner, and waiters sleep on the condition until
 * the owner is 0. A thread's body travels to RunThread on the heap.
 */
#include "libs/win/sync.h"

#include <process.h>

#include <memory>

namespace win {
namespace {

unsigned __stdcall RunThread(void* argument) {
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
    return 0;
}

}  // namespace

int64_t NowUs() {
    constexpr int64_t kUsPerSecond = 1'000'000;
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    // Scales whole seconds and the remainder apart, which keeps the products small: 25,000,000
    // counts at 10,000,000 a second give 2,000,000 + 500,000.
    return count.QuadPart / frequency.QuadPart * kUsPerSecond +
           count.QuadPart % frequency.QuadPart * kUsPerSecond / frequency.QuadPart;
}

bool Mutex::Acquire(DWORD timeoutMs) {
    const DWORD self = GetCurrentThreadId();
    // Needs no lock: only this thread ever stores its own id here.
    if (owner_ != self) {
        const Guard guard(lock_);
        const auto isFree = [this] { return owner_ == 0; };
        if (!released_.Wait(guard, isFree, timeoutMs)) return false;
        owner_ = self;
    }
    ++depth_;
    return true;
}

void Mutex::Release() {
    // Only the owner touches the depth, so it needs no lock.
    if (--depth_ > 0) return;
    const Guard guard(lock_);
    owner_ = 0;
    released_.NotifyOne();
}

Thread::Thread(std::function<void()> body, int priority) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    handle_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunThread, owned.get(), 0, nullptr)));
    if (!handle_) throw std::bad_alloc();
    // The running thread now owns the function; until here a failed start would free it.
    std::ignore = owned.release();
    if (priority != THREAD_PRIORITY_NORMAL) SetThreadPriority(Get(), priority);
}

Thread& Thread::operator=(Thread&& other) noexcept {
    Join();
    handle_ = std::move(other.handle_);
    return *this;
}

void Thread::Join() {
    if (handle_) WaitForSingleObject(Get(), INFINITE);
    handle_.Reset();
}

int ProcessorCount() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return static_cast<int>(system.dwNumberOfProcessors);
}

void WaitLettingSentMessagesThrough(HANDLE object) {
    while (MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        // Peeking delivers the waiting sent messages and leaves posted ones queued.
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace win
