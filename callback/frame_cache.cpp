/*
 * Keeps copies of frames under caller-chosen keys, with one memory allowance for all the caches
 * together. The lock guards that shared total as well as the maps.
 */
#include "callback/include/frame_cache.h"

#include <unordered_map>

#include "libs/media/bytes.h"
#include "libs/win/sync.h"

namespace {

// An eighth of what a 32-bit process can address.
constexpr size_t kAllowance = size_t{256} << 20;

win::Lock cacheLock;
size_t cachedBytes = 0;

class FrameCache final : public CMemoryHandler {
public:
    // Frames go back one by one, because the shared total must drop by the size of each.
    ~FrameCache() {
        while (!frames_.empty()) ReturnFrameToCache(frames_.begin()->first);
    }

    bool AddFrameToCache(const void* key, const void* pixels, size_t size) override try {
        // The old frame under this key goes first, which frees its share; if the new one is then
        // refused, the key is left empty.
        ReturnFrameToCache(key);
        const media::ByteSpan frame = media::AsBytes(pixels, size);
        const win::Guard guard(cacheLock);
        // The total never exceeds the allowance, so this subtraction cannot wrap as a sum with a
        // huge size could.
        if (size > kAllowance - cachedBytes) return false;
        frames_.try_emplace(key, frame.begin(), frame.end());
        cachedBytes += size;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }

    const void* GetFrameFromCache(const void* key) override {
        const win::Guard guard(cacheLock);
        const auto found = frames_.find(key);
        // The pointer holds only until the frame is returned or replaced.
        return found == frames_.end() ? nullptr : found->second.data();
    }

    void ReturnFrameToCache(const void* key) override {
        const win::Guard guard(cacheLock);
        if (const auto entry = frames_.extract(key)) cachedBytes -= entry.mapped().size();
    }

private:
    std::unordered_map<const void*, media::Bytes> frames_;
};

}  // namespace

CMemoryHandler* CreateMemHandler() {
    return new (std::nothrow) FrameCache;
}

void ReleaseMemoryHandler(CMemoryHandler* cache) {
    delete static_cast<FrameCache*>(cache);
}
