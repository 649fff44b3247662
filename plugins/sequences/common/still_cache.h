// Keeps the decoded frame of a one-file sequence while it is in a playlist.
#pragma once

#include <memory>

#include "callback/include/frame_cache.h"
#include "libs/media/bytes.h"
#include "libs/media/still_shape.h"

namespace plugin::sequence {

class StillCache {
public:
    void Enable() {
        if (!cache_) cache_.reset(CreateMemHandler());
    }
    void Disable() { cache_.reset(); }

    void Keep(const media::StillShape& shape, media::ByteSpan frame) {
        if (cache_ && cache_->AddFrameToCache(this, frame.data(), shape.Bytes())) shape_ = shape;
    }

    // Copies the kept frame if it has this shape, for which `frame` has room.
    bool Fetch(const media::StillShape& shape, media::MutableByteSpan frame) const {
        const void* kept = cache_ && shape == shape_ ? cache_->GetFrameFromCache(this) : nullptr;
        if (kept) std::memcpy(frame.data(), kept, shape.Bytes());
        return kept;
    }

private:
    struct Release {
        void operator()(CMemoryHandler* cache) const { ReleaseMemoryHandler(cache); }
    };
    std::unique_ptr<CMemoryHandler, Release> cache_;
    media::StillShape shape_;
};

}  // namespace plugin::sequence
