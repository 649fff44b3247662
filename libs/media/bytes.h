// Bounded reading and writing of stored bytes, field by field.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace media {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

inline ByteSpan AsBytes(const void* data, size_t size) {
    return {static_cast<const uint8_t*>(data), size};
}
inline ByteSpan AsBytes(std::string_view text) {
    return AsBytes(text.data(), text.size());
}
inline std::string_view AsText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A four-character code as the little-endian word that files store.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return uint32_t{uint8_t(code[0])} | uint32_t{uint8_t(code[1])} << 8 | uint32_t{uint8_t(code[2])} << 16 |
           uint32_t{uint8_t(code[3])} << 24;
}

// Reads from memory that it does not own. A read past the end gives zeros and fails the reader for good,
// so a parser reads a whole header and asks Ok() once.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(ByteSpan bytes, std::endian order = std::endian::little) : bytes_(bytes), order_(order) {}
    ByteReader(const Bytes& bytes, std::endian order = std::endian::little) : bytes_(bytes), order_(order) {}
    ByteReader(Bytes&&, std::endian = std::endian::little) = delete;

    bool Ok() const { return ok_; }
    size_t Size() const { return bytes_.size(); }
    size_t Position() const { return position_; }
    size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return Remaining() == 0; }
    ByteSpan Rest() const { return bytes_.subspan(position_); }
    void SetOrder(std::endian order) { order_ = order; }

    uint8_t U8() { return Read<uint8_t>(); }
    uint16_t U16() { return Read<uint16_t>(); }
    uint32_t U32() { return Read<uint32_t>(); }
    uint64_t U64() { return Read<uint64_t>(); }
    int16_t I16() { return Read<int16_t>(); }
    int32_t I32() { return Read<int32_t>(); }
    int64_t I64() { return Read<int64_t>(); }
    float F32() { return Read<float>(); }
    double F64() { return Read<double>(); }

    // The next `count` bytes; empty when there are fewer.
    ByteSpan Take(uint64_t count) {
        if (count > Remaining()) {
            Fail();
            return {};
        }
        const ByteSpan taken = bytes_.subspan(position_, static_cast<size_t>(count));
        position_ += taken.size();
        return taken;
    }

    // A field of `width` bytes holding a text that ends at its first NUL, or at the field's end.
    std::string Text(size_t width) {
        const std::string_view field = AsText(Take(width));
        return std::string(field.substr(0, field.find('\0')));
    }

    void Skip(uint64_t count) { Take(count); }

    void Seek(uint64_t position) {
        if (!ok_ || position > bytes_.size()) return Fail();
        position_ = static_cast<size_t>(position);
    }

    void Fail() {
        ok_ = false;
        position_ = bytes_.size();
    }

private:
    template <typename T>
    T Read() {
        uint8_t raw[sizeof(T)] = {};
        if (const ByteSpan field = Take(sizeof(T)); !field.empty()) std::memcpy(raw, field.data(), sizeof(T));
        if (order_ != std::endian::native) std::reverse(raw, raw + sizeof(T));
        return std::bit_cast<T>(raw);
    }

    ByteSpan bytes_;
    size_t position_ = 0;
    std::endian order_ = std::endian::little;
    bool ok_ = true;
};

// Appends to a buffer of its own.
class ByteWriter {
public:
    explicit ByteWriter(std::endian order = std::endian::little) : order_(order) {}

    size_t Size() const { return bytes_.size(); }
    ByteSpan View() const { return bytes_; }
    Bytes Take() { return std::move(bytes_); }

    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16(uint16_t value) { Append(&value, sizeof value); }
    void U32(uint32_t value) { Append(&value, sizeof value); }
    void U64(uint64_t value) { Append(&value, sizeof value); }
    void I16(int16_t value) { Append(&value, sizeof value); }
    void I32(int32_t value) { Append(&value, sizeof value); }
    void I64(int64_t value) { Append(&value, sizeof value); }
    void F32(float value) { Append(&value, sizeof value); }
    void F64(double value) { Append(&value, sizeof value); }

    void Write(ByteSpan bytes);
    void Zeros(size_t count);
    // A field of `width` bytes: the text, cut to leave room for its NUL, then zeros.
    void Text(std::string_view text, size_t width);
    // Replaces a word that was written earlier.
    void PatchU32(size_t position, uint32_t value);

private:
    void Append(const void* value, size_t size);
    void Store(size_t position, const void* value, size_t size);

    Bytes bytes_;
    std::endian order_;
};

// Bytes too many to hold in memory, read by position. Reads may come from several threads at once.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // True only when all of `target` was filled.
    [[nodiscard]] virtual bool ReadAt(uint64_t position, MutableByteSpan target) const = 0;

    // Up to `count` bytes: fewer at the end of the source, none after an error.
    Bytes ReadUpTo(uint64_t position, size_t count) const;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteSpan bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t position, MutableByteSpan target) const override;

private:
    ByteSpan bytes_;
};

// Where a file format's writer puts its bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // True only when every byte was written.
    [[nodiscard]] virtual bool WriteAt(uint64_t position, ByteSpan bytes) = 0;
};

}  // namespace media
