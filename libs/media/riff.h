// RIFF: nested chunks of {id, size, body}, padded to even lengths.
#pragma once

#include <optional>

#include "libs/media/bytes.h"

namespace media {

inline constexpr uint32_t kRiffId = FourCc("RIFF");
inline constexpr uint32_t kListId = FourCc("LIST");
inline constexpr size_t kChunkHeaderSize = 8;

// A chunk in memory.
struct Chunk {
    uint32_t id = 0;
    uint32_t type = 0;  // of a RIFF or LIST chunk, else 0
    ByteSpan body;      // behind the type, if there is one

    bool IsList(uint32_t listType) const { return (id == kListId || id == kRiffId) && type == listType; }
};

// The next chunk; nothing at the end. A chunk that overruns its parent also fails `reader`.
std::optional<Chunk> NextChunk(ByteReader& reader);
// The body of the first such chunk, or such RIFF or LIST, directly inside `parent`.
std::optional<ByteSpan> FindChunk(ByteSpan parent, uint32_t id);
std::optional<ByteSpan> FindList(ByteSpan parent, uint32_t type);

// A chunk of a file.
struct ChunkPlace {
    uint32_t id = 0;
    uint32_t type = 0;
    uint64_t position = 0;  // of the body, behind the type if there is one
    uint64_t size = 0;      // of the body, cut to what the parent holds
    bool truncated = false;
};

// Walks the chunks that lie side by side in a stretch of a file.
class ChunkWalker {
public:
    explicit ChunkWalker(const ByteSource& source) : source_(source), end_(source.Size()) {}
    ChunkWalker(const ByteSource& source, const ChunkPlace& parent)
        : source_(source), position_(parent.position), end_(parent.position + parent.size) {}

    std::optional<ChunkPlace> Next();
    // Goes on from there, for a chunk whose stated size was found to be wrong.
    void SkipTo(uint64_t position) { position_ = position; }

private:
    const ByteSource& source_;
    uint64_t position_ = 0;
    uint64_t end_;
};

// Opens a chunk; when it goes out of scope the size is filled in and the body padded.
class ChunkScope {
public:
    ChunkScope(ByteWriter& writer, uint32_t id);
    ChunkScope(ByteWriter& writer, uint32_t id, uint32_t type);
    ChunkScope(const ChunkScope&) = delete;
    ChunkScope& operator=(const ChunkScope&) = delete;
    ~ChunkScope();

private:
    ByteWriter& writer_;
    size_t bodyPosition_;
};

void WriteChunk(ByteWriter& writer, uint32_t id, ByteSpan body);

}  // namespace media
