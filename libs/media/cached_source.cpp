#include "libs/media/cached_source.h"

#include <algorithm>

namespace media {

bool CachedSource::ReadAt(uint64_t position, MutableByteSpan target) const {
    // Large reads gain nothing from a copy through the block.
    if (target.size() > blockSize_ / 16) return source_.ReadAt(position, target);
    if (!blocks_[last_].Holds(position, target.size())) {
        // The other block holds it, or is the one to replace.
        last_ = 1 - last_;
        Block& block = blocks_[last_];
        if (!block.Holds(position, target.size())) {
            block.start = position / blockSize_ * blockSize_;
            // Two blocks' worth where the read would cross the end of the first.
            const bool crosses = position - block.start + target.size() > blockSize_;
            block.bytes = source_.ReadUpTo(block.start, crosses ? 2 * blockSize_ : blockSize_);
            if (!block.Holds(position, target.size())) return false;
        }
    }
    const Block& block = blocks_[last_];
    std::copy_n(block.bytes.begin() + static_cast<ptrdiff_t>(position - block.start), target.size(),
                target.begin());
    return true;
}

}  // namespace media
