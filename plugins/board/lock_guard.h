// A lock held for exactly one scope.
#pragma once

#include <windows.h>

#include "libs/win/handle.h"

namespace board {

class ZarnLockable {
public:
    virtual ~ZarnLockable() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Re-entrant: the thread that holds it may take it again, and releases it as often.
class ZarnCriticalSection final : public ZarnLockable, win::Pinned {
public:
    ZarnCriticalSection() { InitializeCriticalSection(&section_); }
    ~ZarnCriticalSection() override { DeleteCriticalSection(&section_); }
    void Lock() override { EnterCriticalSection(&section_); }
    void Unlock() override { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class [[nodiscard]] ZarnLockGuard : win::Pinned {
public:
    explicit ZarnLockGuard(ZarnLockable& lock) : lock_(lock) { lock_.Lock(); }
    ~ZarnLockGuard() { lock_.Unlock(); }

private:
    ZarnLockable& lock_;
};

}  // namespace board
