#include "callback/include/reader_lock.h"

#include <cstdint>

#include "libs/win/sync.h"

namespace {

// Two readers that share a lock merely take turns, so a fixed table needs no bookkeeping.
win::Mutex& MutexOf(const void* handle) {
    constexpr size_t kPrime = 251;
    static win::Mutex mutexes[kPrime];
    return mutexes[reinterpret_cast<uintptr_t>(handle) % kPrime];
}

}  // namespace

void LockReader(const void* handle) {
    (void)MutexOf(handle).Acquire(INFINITE);
}

void UnlockReader(const void* handle) {
    MutexOf(handle).Release();
}
