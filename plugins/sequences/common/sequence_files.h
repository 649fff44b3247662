// The files of a sequence on disk.
#pragma once

#include <vector>

#include "libs/media/bytes.h"
#include "libs/media/sequence_name.h"
#include "libs/render/frame_pool.h"
#include "pluginhost/include/files.h"

namespace plugin::sequence {

using media::ByteSpan;
using media::MutableByteSpan;

// Files with consecutive numbers.
struct Sequence {
    media::SequenceName name;
    uint32_t first;
    int count;

    bool Has(int frame) const { return frame >= 0 && frame < count; }
    std::string PathOf(int frame) const { return name.PathOf(first + frame); }
};

// The run that starts with the named file, and the one that surrounds it. The named file counts as there.
Sequence SequenceFrom(std::string_view path);
Sequence SequenceAround(std::string_view path);

// The paths, in order, of those of its files that exist.
std::vector<std::string> ExistingFiles(const Sequence& sequence);

// Recycled memory of an exact size. Throws std::bad_alloc.
class WorkBuffer {
public:
    WorkBuffer() = default;
    explicit WorkBuffer(size_t size);

    MutableByteSpan Span() const { return {block_.Data(), size_}; }

private:
    render::FrameBuffer block_;
    size_t size_ = 0;
};

// All that a file holds. The file itself is closed again at once.
class LoadedFile {
public:
    explicit LoadedFile(const std::string& path);

    explicit operator bool() const { return loaded_; }
    ByteSpan Bytes() const { return bytes_.Span(); }
    FILETIME LastWriteTime() const { return time_; }

private:
    WorkBuffer bytes_;
    FILETIME time_{};
    bool loaded_ = false;
};

}  // namespace plugin::sequence
