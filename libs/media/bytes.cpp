/*
 * Grows the writer's buffer field by field and bounds reads from a source by its size.
 */
#include "libs/media/bytes.h"

namespace media {

// `bytes` must not point into this writer's own buffer, which may move as it grows.
void ByteWriter::Write(ByteSpan bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Zeros(size_t count) {
    bytes_.resize(bytes_.size() + count);
}

void ByteWriter::Text(std::string_view text, size_t width) {
    if (width == 0) return;
    // With a width of 4, "abcdef" becomes "abc" and a NUL.
    text = text.substr(0, width - 1);
    Write(AsBytes(text));
    Zeros(width - text.size());
}

void ByteWriter::PatchU32(size_t position, uint32_t value) {
    Store(position, &value, sizeof value);
}

void ByteWriter::Append(const void* value, size_t size) {
    Zeros(size);
    Store(bytes_.size() - size, value, size);
}

void ByteWriter::Store(size_t position, const void* value, size_t size) {
    // Asking at() for the field's last byte makes a patch past the end throw.
    uint8_t* field = &bytes_.at(position + size - 1) + 1 - size;
    std::memcpy(field, value, size);
    if (order_ != std::endian::native) std::reverse(field, field + size);
}

Bytes ByteSource::ReadUpTo(uint64_t position, size_t count) const {
    const uint64_t size = Size();
    if (position >= size) return {};
    // Clamping before the allocation keeps a huge `count` from reserving more than the source
    // holds.
    Bytes bytes(static_cast<size_t>(std::min<uint64_t>(count, size - position)));
    if (!ReadAt(position, bytes)) bytes.clear();
    return bytes;
}

bool MemorySource::ReadAt(uint64_t position, MutableByteSpan target) const {
    if (position > bytes_.size() || target.size() > bytes_.size() - position) return false;
    std::copy_n(bytes_.data() + position, target.size(), target.data());
    return true;
}

}  // namespace media
