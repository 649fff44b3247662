// A source read through one block that it keeps: many small reads near one another, as a walk through a
// file's chunks makes them, cost one read of the block each.
#pragma once

#include "libs/media/bytes.h"

namespace media {

// Not for use from several threads at once; `source` must outlive it.
class CachedSource final : public ByteSource {
public:
    explicit CachedSource(const ByteSource& source, size_t blockSize = size_t{1} << 20)
        : source_(source), blockSize_(blockSize) {}

    uint64_t Size() const override { return source_.Size(); }
    bool ReadAt(uint64_t position, MutableByteSpan target) const override;

private:
    const ByteSource& source_;
    size_t blockSize_;
    mutable uint64_t start_ = 0;
    mutable Bytes block_;
};

}  // namespace media
