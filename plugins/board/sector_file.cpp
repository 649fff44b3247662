/*
 * Opens files and moves bytes at explicit 64-bit positions, and supplies buffers whose memory
 * suits such transfers. Each read or write is first checked by Allows and then cut into pieces by
 * TransferAll. A SectorBuffer meets the rules for memory and size when it is used whole; the
 * position is still up to the caller.
 */
#include "plugins/board/sector_file.h"

#include <malloc.h>

#include <algorithm>

#include "libs/win/file.h"
#include "plugins/board/frame_file.h"

namespace board {
namespace {

// A multiple of the sector size, so cutting an aligned transfer leaves each piece aligned in
// position, memory and size.
constexpr size_t kLargestTransfer = size_t{16} << 20;

HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition, SectorFile::Caching caching) {
    const DWORD flags = caching == SectorFile::Caching::Bypass
                            ? FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN
                            : FILE_ATTRIBUTE_NORMAL;
    // Other programs may read and write the file while it is open here, but may not delete or
    // rename it.
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags,
                       nullptr);
}

// Whole transfers only: a file that bypasses the system's cache must be read and written in whole sectors.
template <typename Span, typename Transfer>
bool TransferAll(HANDLE file, uint64_t position, Span bytes, Transfer transfer) {
    while (!bytes.empty()) {
        const size_t size = std::min(bytes.size(), kLargestTransfer);
        // A short transfer counts as failure, so a read that runs past the end of the file returns
        // false although part of the target may be filled. A 40 MB span goes as 16, 16 and 8 MB.
        if (transfer(file, position, bytes.data(), size) != size) return false;
        position += size;
        bytes = bytes.subspan(size);
    }
    return true;
}

}  // namespace

SectorFile SectorFile::OpenForReading(const std::string& path, Caching caching) {
    return {OpenFile(path, GENERIC_READ, OPEN_EXISTING, caching), caching};
}

SectorFile SectorFile::Create(const std::string& path, Caching caching) {
    return {OpenFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, caching), caching};
}

SectorFile SectorFile::OpenForUpdate(const std::string& path) {
    return {OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, Caching::Use), Caching::Use};
}

uint64_t SectorFile::Size() const {
    LARGE_INTEGER size;
    // 0 stands for an empty file, a file that is not open and a failed query alike.
    return handle_ && GetFileSizeEx(handle_.Get(), &size) ? size.QuadPart : 0;
}

bool SectorFile::Allows(uint64_t position, const void* memory, size_t size) const {
    if (!handle_) return false;
    // Past the cache, position 1024 with 1000 bytes is refused, because 1000 is not a multiple of
    // 512.
    return caching_ == Caching::Use || (position % kSector == 0 && size % kSector == 0 &&
                                        reinterpret_cast<uintptr_t>(memory) % kSector == 0);
}

bool SectorFile::ReadAt(uint64_t position, media::MutableByteSpan target) const {
    return Allows(position, target.data(), target.size()) &&
           TransferAll(handle_.Get(), position, target, win::ReadOnceAt);
}

bool SectorFile::WriteAt(uint64_t position, media::ByteSpan bytes) {
    return Allows(position, bytes.data(), bytes.size()) &&
           TransferAll(handle_.Get(), position, bytes, win::WriteOnceAt);
}

bool SectorFile::Close() {
    // The handle is released from its owner first, so that it is not closed a second time on
    // destruction. Another Close returns false.
    return handle_ && CloseHandle(handle_.Release());
}

SectorBuffer::SectorBuffer(size_t size) {
    Resize(size);
}

void SectorBuffer::Resize(size_t size) {
    size = RoundUpToSector(size);
    // An unchanged rounded size keeps the contents: going from 1000 to 1020 bytes stays at 1024.
    // Any other change gives new, zeroed memory and loses the old bytes.
    if (size == size_) return;
    data_.reset(static_cast<uint8_t*>(_aligned_malloc(std::max(size, kSector), kSector)));
    if (!data_) throw std::bad_alloc();
    size_ = size;
    Clear();
}

void SectorBuffer::Clear() {
    std::fill_n(data_.get(), size_, uint8_t{0});
}

void SectorBuffer::Free::operator()(uint8_t* data) const {
    // Memory from _aligned_malloc must not go to free or delete, hence this deleter.
    _aligned_free(data);
}

}  // namespace board
