// A clip of one file a frame, named by a number before the extension: shot0000.tga, shot0001.tga ...
#pragma once

#include "libs/media/sequence_name.h"
#include "plugins/board/frame_file.h"
#include "plugins/board/sector_file.h"

namespace board {

class StillSequence {
public:
    StillSequence() = default;
    // The named file is the first frame, also when the name holds no number: the frames behind it are then
    // numbered from 1.
    explicit StillSequence(const std::string& path);

    // The file of frame `index`, also under the name that older versions gave it; empty when neither exists.
    std::string ExistingFile(uint32_t index) const;
    std::string NewFile(uint32_t index) const { return index == 0 ? path_ : name_.PathOf(first_ + index); }
    // Writes `file` as frame `written`, and counts it only once it is whole on disk.
    bool Append(uint32_t& written, media::ByteSpan file) const;
    // Consecutive existing frames from the first.
    uint32_t Count() const;

private:
    std::string OldName(uint32_t number) const;

    std::string path_;
    media::SequenceName name_{""};
    uint32_t first_ = 0;
};

// A format of one file a frame. Subclasses describe the first file and check each frame's header; this holds
// the sequence, the open state and the counts.
class StillFormatFile : public ZarnFormatFile {
public:
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) final;
    uint32_t Close() final;
    int32_t FrameCount() const final { return open_ ? count_ : 0; }
    const ZarnFrameFileInfo& Info() const final { return info_; }
    bool RowsFromTop() const override { return topDown_; }

protected:
    // Fill `info_` from the first file; `info` is what the host asked for.
    virtual uint32_t Describe(const SectorFile& first, const ZarnFrameFileInfo& info) = 0;
    // Check what the host asks to write, and take it into `info_`.
    virtual uint32_t StartWriting(const ZarnFrameFileInfo& info) = 0;

    // Reads frame `frame`, clamped to the clip, whole into `slot`; false when it is missing or too large.
    bool ReadWhole(uint8_t* slot, int32_t frame, uint64_t& size) const;
    uint32_t Append(media::ByteSpan file);
    bool Reading() const { return open_ && !writing_; }
    bool Writing() const { return open_ && writing_; }

    ZarnFrameFileInfo info_;
    bool topDown_ = false;

private:
    StillSequence sequence_;
    bool open_ = false;
    bool writing_ = false;
    int32_t count_ = 0;
    uint32_t written_ = 0;
};

// Reads a whole file to the start of `target`; false when it is larger.
bool ReadWholeFile(const std::string& path, media::MutableByteSpan target, uint64_t& size);
// Writes `bytes` as the whole file `path`.
bool WriteWholeFile(const std::string& path, media::ByteSpan bytes);

}  // namespace board
