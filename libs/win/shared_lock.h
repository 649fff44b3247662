// A lock that many readers hold at once, or one writer. Not re-entrant.
#pragma once

#include "libs/win/handle.h"

namespace win {

class SharedLock : Pinned {
    template <auto& Acquire, auto& Release>
    class [[nodiscard]] Scope : Pinned {
    public:
        explicit Scope(SharedLock& lock) : lock_(lock.lock_) { Acquire(&lock_); }
        ~Scope() { Release(&lock_); }

    private:
        SRWLOCK& lock_;
    };

public:
    using Reading = Scope<AcquireSRWLockShared, ReleaseSRWLockShared>;
    using Writing = Scope<AcquireSRWLockExclusive, ReleaseSRWLockExclusive>;

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace win
