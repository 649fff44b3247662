#include "libs/media/cached_source.h"

#include <algorithm>

namespace media {

bool CachedSource::ReadAt(uint64_t position, MutableByteSpan target) const {
    if (target.size() > blockSize_ / 2) return source_.ReadAt(position, target);
    const bool held = position >= start_ && position - start_ + target.size() <= block_.size();
    if (!held) {
        start_ = position / blockSize_ * blockSize_;
        // Two blocks' worth where the read would cross the end of the first.
        const size_t span = position - start_ + target.size() <= blockSize_ ? blockSize_ : 2 * blockSize_;
        block_ = source_.ReadUpTo(start_, span);
        if (position - start_ + target.size() > block_.size()) return false;
    }
    std::copy_n(block_.begin() + static_cast<ptrdiff_t>(position - start_), target.size(), target.begin());
    return true;
}

}  // namespace media
