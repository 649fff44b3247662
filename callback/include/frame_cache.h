// Decoded frames that are worth keeping, such as the stills of a playlist. All caches of the process share
// one allowance of memory.
#pragma once

#include <cstddef>

#include "callback/include/api.h"

// Any thread may call, but only one at a time with the same key.
class CMemoryHandler {
public:
    // Stores a copy in place of the key's frame. False, leaving none, when there is no room for it.
    virtual bool AddFrameToCache(const void* key, const void* pixels, size_t size) = 0;
    // Null when there is none; valid until the key's frame is replaced or returned.
    virtual const void* GetFrameFromCache(const void* key) = 0;
    virtual void ReturnFrameToCache(const void* key) = 0;

protected:
    ~CMemoryHandler() = default;
};

// Null when memory is short.
CALLBACK_API CMemoryHandler* CreateMemHandler();
CALLBACK_API void ReleaseMemoryHandler(CMemoryHandler* cache);
