/*
 * Turns the frame numbers of a clip into file names and runs the opening, reading, appending and
 * closing that formats of one file a frame share. StillFormatFile::Open sets up the sequence, then
 * has the subclass check the first file or the write request before the clip counts as open. Reads
 * find a frame under its new or its old name; writes use the new name only.
 */
#include "plugins/board/formats/still_sequence.h"

#include "libs/win/file.h"

namespace board {
namespace {

constexpr uint32_t kMostFrames = 1'000'000;

}  // namespace

StillSequence::StillSequence(const std::string& path)
    : path_(path), name_(path, 1), first_(media::SequenceName(path).Number()) {}

// Older versions wrote the number over the end of the name, extension included.
std::string StillSequence::OldName(uint32_t number) const {
    const size_t dot = path_.rfind('.');
    if (dot == std::string::npos) return {};
    // Number 1 for clip.tga gives cli1.tga. Without a dot, or when the ending would fill the whole
    // path, there is no old name.
    const std::string ending = std::to_string(number) + path_.substr(dot);
    return ending.size() < path_.size() ? path_.substr(0, path_.size() - ending.size()) + ending
                                        : std::string();
}

std::string StillSequence::ExistingFile(uint32_t index) const {
    // The new name wins when both files exist.
    if (std::string name = NewFile(index); win::FileExists(name)) return name;
    if (std::string old = OldName(first_ + index); !old.empty() && win::FileExists(old)) return old;
    return {};
}

uint32_t StillSequence::Count() const {
    // Stops at the first gap: frames 0, 1 and 3 count as 2.
    uint32_t count = 0;
    while (count < kMostFrames && !ExistingFile(count).empty()) ++count;
    return count;
}

bool ReadWholeFile(const std::string& path, media::MutableByteSpan target, uint64_t& size) {
    const SectorFile file = SectorFile::OpenForReading(path, SectorFile::Caching::Use);
    size = file.Size();
    return file && size <= target.size() && file.ReadAt(0, target.first(static_cast<size_t>(size)));
}

bool StillSequence::Append(uint32_t& written, media::ByteSpan file) const {
    if (!WriteWholeFile(NewFile(written), file)) return false;
    ++written;
    return true;
}

bool WriteWholeFile(const std::string& path, media::ByteSpan bytes) {
    SectorFile file = SectorFile::Create(path, SectorFile::Caching::Use);
    const bool written = file && file.WriteAt(0, bytes);
    // Close comes first, so it also runs after a failed write and its own failure is reported.
    return file.Close() && written;
}

uint32_t StillFormatFile::Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) {
    if (open_) return Result::kAlreadyOpen;
    sequence_ = StillSequence(path);
    if (access != kReadAccess) {
        const uint32_t result = StartWriting(info);
        if (result != Result::kOk) return result;
        writing_ = open_ = true;
        written_ = 0;
        return Result::kOk;
    }
    const SectorFile first = SectorFile::OpenForReading(path, SectorFile::Caching::Use);
    if (!first) return Result::kCannotOpen;
    // Describe fills info_, so the counts are added after it and the host's copy is made last.
    if (const uint32_t result = Describe(first, info); result != Result::kOk) return result;
    writing_ = false;
    count_ = static_cast<int32_t>(sequence_.Count());
    info_.FrameCount = count_;
    info_.LastFrame = count_ - 1;
    info = info_;
    open_ = count_ > 0;
    return open_ ? Result::kOk : Result::kCannotOpen;
}

uint32_t StillFormatFile::Close() {
    if (!open_) return Result::kNotOpen;
    open_ = false;
    return Result::kOk;
}

bool StillFormatFile::ReadWhole(uint8_t* slot, int32_t frame, uint64_t& size) const {
    // Frames outside the clip read its first or last file. Open refuses an empty clip, so the
    // upper bound is not negative.
    const std::string name = sequence_.ExistingFile(static_cast<uint32_t>(std::clamp(frame, 0, count_ - 1)));
    return !name.empty() && ReadWholeFile(name, {slot, SlotBytes()}, size);
}

uint32_t StillFormatFile::Append(media::ByteSpan file) {
    return sequence_.Append(written_, file) ? Result::kOk : Result::kFrameFailed;
}

}  // namespace board
