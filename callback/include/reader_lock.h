// An open reader serves one call at a time, yet the editor's workers and the playback devices share it.
// Whoever reads frames or samples holds its lock, so different files are still read side by side.
#pragma once

#include "callback/include/api.h"

CALLBACK_API void LockReader(const void* handle);
CALLBACK_API void UnlockReader(const void* handle);

// Re-entrant. Never hold the locks of two readers at once.
class [[nodiscard]] ReaderLock {
public:
    explicit ReaderLock(const void* handle) : handle_(handle) { LockReader(handle_); }
    ReaderLock(const ReaderLock&) = delete;
    ReaderLock& operator=(const ReaderLock&) = delete;
    ~ReaderLock() { UnlockReader(handle_); }

private:
    const void* handle_;
};
