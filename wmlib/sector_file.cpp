/*
 * Reads byte ranges from a file opened without system buffering by fetching the whole sectors
 * around them. ReadAt allocates a block per call and copies the bytes out, while ReadInto leaves
 * them in the caller's block. Both go through ReadSectors and name their position, so no file
 * pointer is shared.
 */
#include "wmlib/sector_file.h"

#include <algorithm>
#include <utility>

#include "libs/win/file.h"

namespace wmlib {

AlignedBlock::AlignedBlock(size_t size)
    : data_(static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))),
      size_(data_ ? size : 0) {}

AlignedBlock& AlignedBlock::operator=(AlignedBlock&& other) noexcept {
    if (this != &other) {
        // The destructor also nulls the members, so the block is empty before it takes over the
        // other's memory.
        this->~AlignedBlock();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

AlignedBlock::~AlignedBlock() {
    if (data_) VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
}

SectorFile SectorFile::Open(const std::string& path) {
    SectorFile file;
    file.handle_.Reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_NO_BUFFERING, nullptr));
    LARGE_INTEGER size{};
    if (file.handle_ && GetFileSizeEx(file.handle_.Get(), &size)) {
        file.size_ = static_cast<uint64_t>(size.QuadPart);
    } else {
        // A file whose size is unknown counts as closed, as `size_` bounds the reads.
        file.handle_.Reset();
    }
    return file;
}

size_t SectorFile::ReadSectors(uint64_t alignedPosition, uint8_t* target, size_t length) const {
    size_t done = 0;
    // The last sector may come back short; `size_` then ends the loop before an unaligned request
    // follows.
    while (done < length && alignedPosition + done < size_) {
        const size_t got = win::ReadOnceAt(handle_.Get(), alignedPosition + done, target + done,
                                           std::min<size_t>(length - done, 64u << 20));
        if (got == 0) break;
        done += got;
    }
    return done;
}

const uint8_t* SectorFile::ReadInto(uint64_t position, size_t count, AlignedBlock& block, size_t& got) const {
    got = 0;
    const uint64_t aligned = position / kSectorSize * kSectorSize;
    const auto skew = static_cast<size_t>(position - aligned);
    // Position 1000 and count 100 give aligned 512, skew 488 and length 1024.
    const size_t length = (skew + count + kSectorSize - 1) / kSectorSize * kSectorSize;
    if (!handle_ || block.Size() < length) return nullptr;
    const size_t read = ReadSectors(aligned, block.Data(), length);
    // Drops the skew and the tail: if that file has 1050 bytes, 538 are read and `got` is 50.
    got = read > skew ? std::min(read - skew, count) : 0;
    return block.Data() + skew;
}

bool SectorFile::ReadAt(uint64_t position, media::MutableByteSpan target) const {
    if (target.empty()) return position <= size_;
    AlignedBlock block(ReadRoom(target.size()));
    size_t got = 0;
    const uint8_t* data = ReadInto(position, target.size(), block, got);
    if (!data || got != target.size()) return false;
    std::memcpy(target.data(), data, got);
    return true;
}

}  // namespace wmlib
