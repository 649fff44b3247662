// Locks, events and threads. All but Event stay in user space while nobody has to wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "libs/win/handle.h"

namespace win {

// Milliseconds, or microseconds, on a clock that never steps.
int64_t NowUs();
inline int64_t NowMs() {
    return NowUs() / 1000;
}

// A plain lock for short stretches. Not re-entrant.
class Lock : Pinned {
private:
    friend class Guard;
    friend class Condition;
    SRWLOCK lock_ = SRWLOCK_INIT;
};

class [[nodiscard]] Guard : Pinned {
public:
    explicit Guard(Lock& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_.lock_); }
    ~Guard() { ReleaseSRWLockExclusive(&lock_.lock_); }

private:
    friend class Condition;
    Lock& lock_;
};

class Condition : Pinned {
public:
    // Waits, with the guard's lock released, until `ready()` holds. False after `timeoutMs`.
    template <typename Predicate>
    bool Wait(const Guard& guard, Predicate ready, DWORD timeoutMs = INFINITE) {
        if (ready()) return true;
        const int64_t deadline = NowMs() + timeoutMs;
        do {
            const int64_t left = timeoutMs == INFINITE ? INFINITE : deadline - NowMs();
            if (left <= 0) return false;
            SleepConditionVariableSRW(&condition_, &guard.lock_.lock_, static_cast<DWORD>(left), 0);
        } while (!ready());
        return true;
    }

    void NotifyOne() { WakeConditionVariable(&condition_); }
    void NotifyAll() { WakeAllConditionVariable(&condition_); }

private:
    CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
};

// Re-entrant and timed like a Win32 mutex, but private to the process and needing no set-up.
class Mutex : Pinned {
public:
    [[nodiscard]] bool Acquire(DWORD timeoutMs);
    void Release();

private:
    Lock lock_;
    Condition released_;
    std::atomic<DWORD> owner_ = 0;
    int depth_ = 0;
};

// Holds a Mutex for a scope. With a time-out, test it: `if (!lock) return false;`
class [[nodiscard]] ScopedLock : Pinned {
public:
    explicit ScopedLock(Mutex& mutex, DWORD timeoutMs = INFINITE)
        : mutex_(mutex.Acquire(timeoutMs) ? &mutex : nullptr) {}

    // Waits in steps of `stepMs` until the mutex is had or `giveUp()` says to stop.
    template <typename Predicate>
    ScopedLock(Mutex& mutex, DWORD stepMs, Predicate giveUp) : mutex_(&mutex) {
        while (mutex_ && !mutex.Acquire(stepMs)) {
            if (giveUp()) mutex_ = nullptr;
        }
    }

    ~ScopedLock() { Unlock(); }

    explicit operator bool() const { return mutex_ != nullptr; }

    void Unlock() {
        if (mutex_) std::exchange(mutex_, nullptr)->Release();
    }

private:
    Mutex* mutex_;
};

// A kernel event, for handing to Windows or to another module.
class Event {
public:
    enum class Mode { AutoReset, ManualReset };

    explicit Event(Mode mode = Mode::AutoReset)
        : handle_(CreateEventA(nullptr, mode == Mode::ManualReset, FALSE, nullptr)) {}

    HANDLE Get() const { return handle_.Get(); }
    void Set() const { SetEvent(Get()); }
    void Reset() const { ResetEvent(Get()); }
    bool Wait(DWORD timeoutMs = INFINITE) const {
        return WaitForSingleObject(Get(), timeoutMs) == WAIT_OBJECT_0;
    }

private:
    Handle handle_;
};

// A thread that is joined when its owner goes; tell it to finish first. Never keep one in a DLL's static
// object: those are destroyed under the loader lock.
class Thread {
public:
    Thread() = default;
    // Throws std::bad_alloc when Windows has no thread to give.
    explicit Thread(std::function<void()> body, int priority = THREAD_PRIORITY_NORMAL);
    Thread(Thread&&) = default;
    Thread& operator=(Thread&& other) noexcept;
    ~Thread() { Join(); }

    HANDLE Get() const { return handle_.Get(); }
    explicit operator bool() const { return static_cast<bool>(handle_); }
    void Join();

private:
    Handle handle_;
};

int ProcessorCount();

// Waits for the object while handling the messages that other threads send to this one, so that a thread
// that sends to its waiter cannot deadlock it.
void WaitLettingSentMessagesThrough(HANDLE object);

}  // namespace win
