#include "libs/media/cached_source.h"

#include <algorithm>

namespace media {

bool CachedSource::ReadAt(uint64_t position, MutableByteSpan target) const {
    // Large reads gain nothing from a copy through the block.
    if (target.size() > blockSize_ / 16) return source_.ReadAt(position, target);
    const Block* block = nullptr;
    if (blocks_[last_].Holds(position, target.size())) {
        block = &blocks_[last_];
    } else if (blocks_[1 - last_].Holds(position, target.size())) {
        last_ = 1 - last_;
        block = &blocks_[last_];
    } else if (spot_.Holds(position, target.size())) {
        block = &spot_;
    } else {
        block = Fill(position, target.size());
    }
    if (!block->Holds(position, target.size())) return false;
    std::copy_n(block->bytes.begin() + static_cast<ptrdiff_t>(position - block->start), target.size(),
                target.begin());
    return true;
}

const CachedSource::Block* CachedSource::Fill(uint64_t position, size_t count) const {
    // A read that carries on from a block, or from the spot, or the first of all, begins a walk: it reads a
    // whole block, in place of the one that served a read less lately.
    const bool walks =
        (blocks_[0].bytes.empty() && blocks_[1].bytes.empty()) ||
        std::ranges::any_of(blocks_, [&](const Block& each) { return each.Leads(position, blockSize_); }) ||
        spot_.Leads(position, blockSize_);
    if (!walks) {
        const size_t spotSize = std::max<size_t>(blockSize_ / 64, 1);
        spot_.start = position / spotSize * spotSize;
        const auto length = static_cast<size_t>(position - spot_.start) + count;
        spot_.bytes = source_.ReadUpTo(spot_.start, (length + spotSize - 1) / spotSize * spotSize);
        return &spot_;
    }
    last_ = 1 - last_;
    Block& block = blocks_[last_];
    block.start = position / blockSize_ * blockSize_;
    // Two blocks' worth where the read would cross the end of the first.
    const bool crosses = position - block.start + count > blockSize_;
    block.bytes = source_.ReadUpTo(block.start, crosses ? 2 * blockSize_ : blockSize_);
    return &block;
}

}  // namespace media
