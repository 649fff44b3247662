// A lock that one thread takes and, once a frame has been handed out, another thread may give back.
#pragma once

#include <windows.h>

#include <atomic>

#include "libs/win/sync.h"

namespace wmlib {

// No wait of the readers lasts longer: a path that stays busy longer is taken to be stuck.
inline constexpr DWORD kPathWaitMs = 10'000;

class PathLock {
public:
    explicit PathLock(bool held) : held_(held) {}

    // False after kPathWaitMs.
    [[nodiscard]] bool Take() {
        const int64_t deadline = win::NowMs() + kPathWaitMs;
        while (held_.exchange(true, std::memory_order_acquire)) {
            if (win::NowMs() > deadline) return false;
            Sleep(1);
        }
        return true;
    }
    [[nodiscard]] bool TryTake() { return !held_.exchange(true, std::memory_order_acquire); }
    void Give() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_;
};

}  // namespace wmlib
