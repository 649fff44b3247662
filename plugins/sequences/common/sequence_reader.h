// Reading a sequence: a module adds the decoding of one file.
#pragma once

#include "plugins/common/reading.h"
#include "plugins/sequences/common/format_lists.h"
#include "plugins/sequences/common/sequence_files.h"
#include "plugins/sequences/common/still_cache.h"

namespace plugin::sequence {

// What opening a sequence has found.
struct OpenedSequence {
    Sequence files;
    FILETIME time;
    ImageFormats formats;  // at least one, all of the same size
};

// No file stays open between calls.
class SequenceReader : public Reader {
public:
    explicit SequenceReader(OpenedSequence opened);

    bool GetInfo(ReadingFileInfoStruct& info) override;
    bool PrepareForPlaylist() override;
    bool LeavePlaylist() override;

protected:
    static MutableByteSpan BufferOf(const ReadImageFrameStruct& request);
    const Sequence& Files() const { return opened_.files; }
    const ImageFormats& Offered() const { return opened_.formats; }
    StillShape ShapeAt(Depth depth) const { return {Offered()[0].Width, Offered()[0].Height, depth}; }
    StillCache& Still() { return still_; }

private:
    OpenedSequence opened_;
    std::string firstPath_;
    StillCache still_;
};

// Where a file's pixels go: into the caller's buffer if they fit, and from there to the wanted depth.
class Canvas {
public:
    Canvas(const StillShape& wanted, MutableByteSpan buffer) : wanted_(wanted), buffer_(buffer) {}

    const StillShape& Wanted() const { return wanted_; }
    // Room for a picture of this shape; none when it is not of the wanted size.
    MutableByteSpan RoomFor(const StillShape& decoded);
    // Leaves the picture in the caller's buffer.
    bool Finish();

private:
    StillShape wanted_;
    MutableByteSpan buffer_;
    Depth decoded_ = Depth::None;
    WorkBuffer spare_;
    MutableByteSpan room_;
};

// Delivers frames in the size of the first file, and in any depth that they can be converted to.
class ConvertingReader : public SequenceReader {
public:
    using SequenceReader::SequenceReader;

    bool ReadFrame(ReadImageFrameStruct& request) override;

protected:
    // None refuses the request.
    virtual Depth RequestedDepth(const ImageFormatStruct& format) const { return KnownDepth(format); }
    virtual bool Decode(ByteSpan file, Canvas& canvas) const = 0;

private:
    bool FileHasAlpha() const { return !(Offered()[0].Flags & ImageFlag::kAlphaInvalid); }
};

}  // namespace plugin::sequence
