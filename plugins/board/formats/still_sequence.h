// A clip of one file a frame, named by a number before the extension: shot0000.tga, shot0001.tga ...
#pragma once

#include "libs/media/sequence_name.h"
#include "plugins/board/frame_file.h"
#include "plugins/board/sector_file.h"

namespace board {

class StillSequence {
public:
    StillSequence() = default;
    // The named file is the first frame. A name without a number numbers its frames from 0.
    explicit StillSequence(const std::string& path);

    // The file of frame `index`, also under the name that older versions gave it; empty when neither exists.
    std::string ExistingFile(uint32_t index) const;
    std::string NewFile(uint32_t index) const { return name_.PathOf(first_ + index); }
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

// Reads a whole file to the start of `target`; false when it is larger.
bool ReadWholeFile(const std::string& path, media::MutableByteSpan target, uint64_t& size);
// Writes `bytes` as the whole file `path`.
bool WriteWholeFile(const std::string& path, media::ByteSpan bytes);

}  // namespace board
