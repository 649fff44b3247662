// Writes an AVI file of up to 2 GB in which sound and pictures alternate, whichever of them arrives first.
#pragma once

#include <deque>

#include "libs/media/avi_headers.h"

namespace media {

struct InterleavedAviSettings {
    Bytes videoFormat;  // a BITMAPINFOHEADER with its colour table
    uint32_t handler = avi::kUncompressed;
    // "iavs" for one stream of interleaved DV: its format is then a DVINFO, its handler is kept as given,
    // and the picture's size comes from `width` and `height`.
    uint32_t streamType = avi::kVideoStream;
    int32_t width = 0, height = 0;
    uint32_t rate = 1;
    uint32_t scale = 1;
    uint32_t quality = 0;
    uint32_t bytesPerSecond = 0;  // 0 when no data rate was asked for
    std::optional<PcmFormat> audio;
    uint32_t padding = 0;     // each frame and its sound start on a multiple of this
    bool audioLeads = false;  // by three quarters of a second
    uint32_t sizeLimit = INT32_MAX;

    // The room that each frame leaves for sound, with its chunk header; 0 without sound.
    uint32_t SlotSize() const;
};

// Behind every frame lies a "JUNK" slot that sound later takes over. Sound for which there is no slot yet
// waits in memory. A write that fails, or would take the finished file beyond its limit, leaves the file as
// it was.
class InterleavedAviWriter {
public:
    InterleavedAviWriter(ByteSink& sink, InterleavedAviSettings settings);

    // Reserves the header area and the first slots.
    [[nodiscard]] bool Begin();
    // `type` is the second half of the chunk's code, such as the "dc" of "00dc".
    [[nodiscard]] bool WriteFrame(ByteSpan data, uint16_t type, uint32_t flags);
    // Takes whole sample frames.
    [[nodiscard]] bool WriteAudio(ByteSpan samples);
    // Writes the waiting sound, the index and the headers. Afterwards the file ends at Size().
    [[nodiscard]] bool Finish();

    uint64_t Size() const { return end_; }
    uint32_t FrameCount() const { return frameCount_; }
    bool HasFreeSlot() const { return !slots_.empty(); }
    // The most bytes of sound that one slot holds.
    size_t SlotCapacity() const;

private:
    struct Frame {
        ByteSpan data;
        uint32_t id;
        uint32_t flags;
    };

    bool WriteGroup(const Frame* frame);
    bool FillSlot();
    bool Fits(uint64_t newBytes, size_t newAudioBytes) const;
    size_t WaitingBytes() const { return waiting_.size() - waitingStart_; }
    uint32_t OffsetOf(uint64_t position) const;
    uint32_t InitialFrames() const;
    void WriteHeaderChunks(ByteWriter& out) const;

    ByteSink& sink_;
    InterleavedAviSettings settings_;
    uint32_t slotSize_;
    uint64_t movieStart_ = 0;
    uint64_t end_ = 0;
    std::deque<uint64_t> slots_;  // positions of the free ones
    Bytes waiting_;
    size_t waitingStart_ = 0;
    std::vector<AviIndexEntry> index_;
    uint32_t frameCount_ = 0;
    uint32_t sampleCount_ = 0;
    uint32_t largestFrame_ = 0;
};

}  // namespace media
