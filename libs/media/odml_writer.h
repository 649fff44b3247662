// Writes one video stream as an OpenDML AVI file of any length.
#pragma once

#include "libs/media/avi_headers.h"

namespace media {

struct OdmlSettings {
    Bytes format;  // a BITMAPINFOHEADER and what follows it
    uint32_t rate = 1;
    uint32_t scale = 1;
    bool fielded = false;  // every frame is two fields, and the index lists both
    bool topFirst = false;
    std::string timecode;  // each left out when empty
    std::string reelName;
    uint32_t partLimit = 1u << 30;  // bytes of one RIFF part
};

// The first part also has an "idx1", for players that know nothing of the others. The headers are brought up
// to date whenever a part is full, so a file that is never finished keeps its complete parts.
class OdmlWriter {
public:
    OdmlWriter(ByteSink& sink, OdmlSettings settings);

    // After a failure the file is as it was, and writing may go on.
    [[nodiscard]] bool WriteFrame(ByteSpan data, size_t secondFieldOffset = 0);
    // Writes the last indexes and the headers. Afterwards the file ends at Size().
    [[nodiscard]] bool Finish();
    uint64_t Size() const { return end_; }

private:
    struct Entry {
        uint32_t offset;  // of the data, from the start of the part
        uint32_t size;
        uint32_t secondField;
    };
    struct Part {
        uint64_t indexPosition;
        uint32_t indexSize;
        uint32_t frameCount;
    };

    bool BeginPart();
    bool EndPart();
    bool PartHasRoom(size_t frameBytes) const;
    Bytes BuildHeaders() const;
    void WriteSuperIndex(ByteWriter& out) const;
    void WritePartIndex(ByteWriter& out) const;
    void WriteIndexHeader(ByteWriter& out, int wordsPerEntry, uint8_t type, size_t entryCount,
                          uint64_t base) const;
    bool Patch(uint64_t position, uint64_t end);

    ByteSink& sink_;
    OdmlSettings settings_;
    BitmapFormat bitmap_;
    uint32_t chunkId_;
    uint32_t largestFrame_ = 0;
    std::vector<Part> parts_;  // the finished ones
    std::vector<Entry> entries_;
    bool partOpen_ = false;
    uint64_t partStart_ = 0;
    uint64_t movieStart_ = 0;
    uint64_t end_ = 0;
};

}  // namespace media
