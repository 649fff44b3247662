// Writing a sequence: a module adds its header and its packing.
#pragma once

#include <functional>

#include "plugins/common/writer_settings.h"
#include "plugins/common/writing.h"
#include "plugins/sequences/common/format_lists.h"
#include "plugins/sequences/common/sequence_files.h"

namespace plugin::sequence {

// Each frame's file is complete and closed when its call returns.
class SequenceWriter : public Writer {
public:
    SequenceWriter(Sequence files, ImageFormats accepted, FieldMode fields)
        : files_(std::move(files)), accepted_(std::move(accepted)), fields_(fields) {}

    bool GetInfo(WritingFileInfoStruct& info) override;
    // Removes what is left of an earlier run being written over.
    bool Finish() override;

    // The user agreed to write over these files of the sequence's range, in order: the files of their run
    // that continue the frames written go when the writing ends, so that the run reads back as it was
    // written.
    void WriteOver(const std::vector<std::string>& existing);

protected:
    bool IsComplete() const { return written_ >= files_.count; }
    std::string NextPath() const { return files_.PathOf(written_); }
    void CountFrame() { ++written_; }

private:
    Sequence files_;
    ImageFormats accepted_;
    FieldMode fields_;
    int written_ = 0;
    std::vector<uint32_t> earlierRun_;  // the numbers of the files written over and of their run after them
};

struct Encoding {
    StillShape file;        // its Bytes() follow the header
    Depth workingDepth;     // of the frames that `pack` takes
    ImageFormats accepted;  // none when the file's depth cannot be written
    FieldMode fields = FieldMode::None;
    std::function<media::Bytes(const std::string& path)> header;       // null for none
    std::function<void(ByteSpan frame, MutableByteSpan packed)> pack;  // null stores the frame as it is
};

// The request's path with this extension, and with a number unless it is for a single frame.
std::string FirstOutputPath(const OpenFileForWriteStruct& request, std::string_view extension);

// Asks, if the request says so, before any existing file is given up, and writes `firstPath` into the
// request. The writer takes frames of the file's size in any depth that can be converted. Null on failure or
// refusal.
std::unique_ptr<Writer> OpenConvertingWriter(OpenFileForWriteStruct& request, const std::string& firstPath,
                                             Encoding encoding);

}  // namespace plugin::sequence
