// A source read through two blocks that it keeps: many small reads near one another, as a walk through a
// file's chunk headers makes them, and a look ahead from there, cost one read of each block. A read that
// lands far from both, as where a damaged size points anywhere, reads a small block of its own instead and
// leaves the two as they were. Reads of more than a sixteenth of a block go to the source.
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
        // Whether a read at `position` carries on from it: it begins inside it or within `reach` after it.
        bool Leads(uint64_t position, uint64_t reach) const {
            return !bytes.empty() && position >= start && position - start < bytes.size() + reach;
        }
    };

    const Block* Fill(uint64_t position, size_t count) const;

    const ByteSource& source_;
    size_t blockSize_;
    mutable std::array<Block, 2> blocks_;
    mutable size_t last_ = 0;  // the block that served the last read
    mutable Block spot_;       // what the last read far from both blocks read
};

}  // namespace media
