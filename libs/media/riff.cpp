/*
 * Reads chunks in memory through a ByteReader, walks those of a ByteSource by position, and writes
 * chunks whose size is known only once the body is done. A chunk larger than its parent ends
 * NextChunk with a failed reader, while ChunkWalker cuts it to what is there and marks it. Both
 * step over the pad byte behind an odd body.
 */
#include "libs/media/riff.h"

namespace media {
namespace {

constexpr size_t kTypeSize = 4;

bool HasType(uint32_t id, uint64_t size) {
    return (id == kRiffId || id == kListId) && size >= kTypeSize;
}

}  // namespace

std::optional<Chunk> NextChunk(ByteReader& reader) {
    if (reader.AtEnd()) return std::nullopt;
    Chunk chunk{.id = reader.U32()};
    ByteReader body(reader.Take(reader.U32()));
    if (!reader.Ok()) return std::nullopt;
    // A last chunk of odd size may lack its pad byte, which is no failure.
    if (body.Size() % 2 != 0 && !reader.AtEnd()) reader.Skip(1);
    if (HasType(chunk.id, body.Size())) chunk.type = body.U32();
    chunk.body = body.Rest();
    return chunk;
}

std::optional<ByteSpan> FindChunk(ByteSpan parent, uint32_t id) {
    ByteReader reader(parent);
    while (const auto chunk = NextChunk(reader)) {
        if (chunk->id == id) return chunk->body;
    }
    return std::nullopt;
}

std::optional<ByteSpan> FindList(ByteSpan parent, uint32_t type) {
    ByteReader reader(parent);
    while (const auto chunk = NextChunk(reader)) {
        if (chunk->IsList(type)) return chunk->body;
    }
    return std::nullopt;
}

std::optional<ChunkPlace> ChunkWalker::Next() {
    if (position_ + kChunkHeaderSize > end_) return std::nullopt;
    const Bytes head = source_.ReadUpTo(position_, kChunkHeaderSize + kTypeSize);
    ByteReader reader(head);
    ChunkPlace chunk{.id = reader.U32(), .position = position_ + kChunkHeaderSize};
    const uint64_t statedSize = reader.U32();
    if (!reader.Ok()) return std::nullopt;

    chunk.size = std::min(statedSize, end_ - chunk.position);
    chunk.truncated = chunk.size < statedSize;
    // Moves by the stated size, not the cut one, so a truncated chunk puts the position past end_
    // and the next call returns nothing.
    position_ = chunk.position + statedSize + statedSize % 2;
    if (HasType(chunk.id, chunk.size)) {
        chunk.type = reader.U32();
        chunk.position += kTypeSize;
        chunk.size -= kTypeSize;
    }
    return chunk;
}

ChunkScope::ChunkScope(ByteWriter& writer, uint32_t id)
    : writer_(writer), bodyPosition_(writer.Size() + kChunkHeaderSize) {
    writer.U32(id);
    writer.U32(0);
}

// The type is written behind bodyPosition_, so it counts towards the size.
ChunkScope::ChunkScope(ByteWriter& writer, uint32_t id, uint32_t type) : ChunkScope(writer, id) {
    writer.U32(type);
}

ChunkScope::~ChunkScope() {
    // Taken before the padding: a body of 5 bytes states 5 and occupies 6.
    const size_t size = writer_.Size() - bodyPosition_;
    writer_.PatchU32(bodyPosition_ - sizeof(uint32_t), static_cast<uint32_t>(size));
    writer_.Zeros(size % 2);
}

void WriteChunk(ByteWriter& writer, uint32_t id, ByteSpan body) {
    const ChunkScope chunk(writer, id);
    writer.Write(body);
}

}  // namespace media
