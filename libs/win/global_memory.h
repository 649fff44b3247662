// Blocks of GlobalAlloc memory, as some plug-in calls exchange them.
#pragma once

#include <windows.h>

#include <cstring>

#include "libs/media/bytes.h"
#include "libs/win/handle.h"

namespace win {

// Null without memory.
inline GlobalMemory CopyToGlobal(media::ByteSpan bytes) {
    GlobalMemory memory(GlobalAlloc(GHND, bytes.size()));
    if (void* target = memory ? GlobalLock(memory.Get()) : nullptr) {
        std::memcpy(target, bytes.data(), bytes.size());
        GlobalUnlock(memory.Get());
    }
    return memory;
}

// Empty for a null or invalid handle.
inline media::Bytes GlobalBytes(HGLOBAL memory) {
    const auto* source = static_cast<const uint8_t*>(memory ? GlobalLock(memory) : nullptr);
    if (!source) return {};
    media::Bytes bytes(source, source + GlobalSize(memory));
    GlobalUnlock(memory);
    return bytes;
}

}  // namespace win
