// A file read and written by 64-bit position, past the system's cache where the transfers allow it.
#pragma once

#include <memory>
#include <string>

#include "libs/media/bytes.h"
#include "libs/win/handle.h"

namespace board {

class SectorFile {
public:
    enum class Caching { Bypass, Use };

    SectorFile() = default;
    static SectorFile OpenForReading(const std::string& path, Caching caching = Caching::Bypass);
    // Replaces a file that exists.
    static SectorFile Create(const std::string& path, Caching caching = Caching::Bypass);
    static SectorFile OpenForUpdate(const std::string& path);

    explicit operator bool() const { return static_cast<bool>(handle_); }
    uint64_t Size() const;

    // Past the cache, position, size and memory must lie on sectors: the system may not check it, so these
    // refuse transfers that do not. False unless every byte went through.
    [[nodiscard]] bool ReadAt(uint64_t position, media::MutableByteSpan target) const;
    [[nodiscard]] bool WriteAt(uint64_t position, media::ByteSpan bytes);
    [[nodiscard]] bool Close();

private:
    SectorFile(HANDLE handle, Caching caching) : handle_(handle), caching_(caching) {}
    bool Allows(uint64_t position, const void* memory, size_t size) const;

    win::Handle handle_;
    Caching caching_ = Caching::Use;
};

// A buffer that starts on a sector, with whole sectors.
class SectorBuffer {
public:
    SectorBuffer() = default;
    explicit SectorBuffer(size_t size);
    SectorBuffer(SectorBuffer&&) noexcept = default;
    SectorBuffer& operator=(SectorBuffer&&) noexcept = default;

    uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }
    media::MutableByteSpan Span(size_t offset = 0) const { return {data_.get() + offset, size_ - offset}; }
    void Resize(size_t size);
    void Clear();

private:
    struct Free {
        void operator()(uint8_t* data) const;
    };
    std::unique_ptr<uint8_t, Free> data_;
    size_t size_ = 0;
};

}  // namespace board
