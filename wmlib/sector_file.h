// A file read without system buffering, in whole sectors, at positions that each read names. Reads from
// several threads at once do not disturb one another.
#pragma once

#include <windows.h>

#include <string>

#include "libs/media/bytes.h"
#include "libs/win/handle.h"

namespace wmlib {

inline constexpr size_t kSectorSize = 512;

// Page-aligned memory that unbuffered reads may fill directly.
class AlignedBlock {
public:
    AlignedBlock() = default;
    explicit AlignedBlock(size_t size);
    AlignedBlock(AlignedBlock&& other) noexcept { *this = std::move(other); }
    AlignedBlock& operator=(AlignedBlock&& other) noexcept;
    ~AlignedBlock();

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Room that a read of `count` bytes needs in an AlignedBlock: the skew and the rounding to sectors.
inline size_t ReadRoom(size_t count) {
    return (count + 2 * kSectorSize - 1) / kSectorSize * kSectorSize + kSectorSize;
}

class SectorFile final : public media::ByteSource {
public:
    SectorFile() = default;
    // Closed when the file cannot be opened for reading.
    static SectorFile Open(const std::string& path);

    explicit operator bool() const { return static_cast<bool>(handle_); }
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t position, media::MutableByteSpan target) const override;
    // Reads `count` bytes at `position` straight into `block`, which must hold ReadRoom(count). Answers where
    // the bytes start in it, or null on failure; `got` tells how many lie inside the file.
    const uint8_t* ReadInto(uint64_t position, size_t count, AlignedBlock& block, size_t& got) const;

private:
    size_t ReadSectors(uint64_t alignedPosition, uint8_t* target, size_t length) const;

    win::Handle handle_;
    uint64_t size_ = 0;
};

}  // namespace wmlib
