// A source read through two blocks that it keeps: many small reads near one another, as a walk through a
// file's chunk headers makes them, and a look ahead from there, cost one read of each block. Reads of more
// than a sixteenth of a block go to the source.
#pragma once

#include <array>

#include "libs/media/bytes.h"

namespace media {

// Not for use from several threads at once; `source` must outlive it.
class CachedSource final : public ByteSource {
public:
    explicit CachedSource(const ByteSource& source, size_t blockSize = size_t{256} << 10)
        : source_(source), blockSize_(blockSize) {}

    uint64_t Size() const override { return source_.Size(); }
    bool ReadAt(uint64_t position, MutableByteSpan target) const override;

private:
    struct Block {
        uint64_t start = 0;
        Bytes bytes;
        bool Holds(uint64_t position, size_t count) const {
            return position >= start && position - start + count <= bytes.size();
        }
    };

    const ByteSource& source_;
    size_t blockSize_;
    mutable std::array<Block, 2> blocks_;
    mutable size_t last_ = 0;  // the block that served the last read
};

}  // namespace media
