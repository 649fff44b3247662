// Compresses a run of frames with an installed codec.
#pragma once

#include "plugins/avi/aviio/codec.h"
#include "plugins/avi/aviio/compression_settings.h"

namespace plugin::avi {

struct VideoChunk {
    media::ByteSpan data;
    uint16_t type;  // the second half of the chunk's code
    uint32_t flags;
};

// Tells the user that the compressor will not start.
void ReportCompressorFailure();

// Used under LockCodecs.
class FrameCompressor : win::Pinned {
public:
    // `input` is how the frames arrive.
    FrameCompressor(const AviCompressionSettings& settings, const DibFormat& input, int rate, int scale);
    ~FrameCompressor();

    // Whether the codec is installed and takes such frames.
    bool IsUsable() const;
    // `slotSize` is what each frame leaves for sound. Tells the user of a failure.
    bool Begin(uint32_t slotSize);
    const DibFormat& Output() const { return output_; }

    // The chunk is valid until the next call.
    std::optional<VideoChunk> Compress(media::ByteSpan pixels, int frameNumber);
    // The last chunk did not reach the file, so the next cannot build on it.
    void ForgetPrevious() { previous_.clear(); }

private:
    bool AnnounceFrames(uint32_t slotSize);

    AviCompressionSettings settings_;
    DibFormat input_, output_;
    int rate_, scale_;
    Codec codec_;
    bool begun_ = false;
    DWORD frameBudget_ = 0;  // bytes; 0 for no limit
    int sinceKeyFrame_ = 0;
    media::Bytes current_, previous_, compressed_;
};

}  // namespace plugin::avi
