// The system's default sound output.
#pragma once

#include <list>

#include "callback/include/text_table.h"
#include "libs/win/sync.h"
#include "plugins/audio/pcm.h"

namespace audio {

// Opens paused. Its owner keeps calls from overlapping; only BlockDone may be used at any time.
class WaveOut : win::Pinned {
public:
    explicit WaveOut(const media::PcmLayout& layout);
    ~WaveOut() { Close(); }

    explicit operator bool() const { return device_ != nullptr; }

    // These two answer what went wrong, or Text::None.
    TextId Write(media::ByteSpan samples);
    TextId Close();

    void Start() { waveOutRestart(device_); }

    // The frames of all blocks that the device has not finished.
    int QueuedFrames();
    // The block that is being heard; empty when there is none.
    media::ByteSpan Sounding();
    std::optional<int64_t> PlayedFrames() const;

    const win::Event& BlockDone() const { return blockDone_; }

private:
    struct Block {
        WAVEHDR header{};
        media::Bytes samples;
    };

    void Reap();

    const media::PcmLayout layout_;
    const win::Event blockDone_;
    HWAVEOUT device_ = nullptr;
    std::list<Block> queued_;
    std::list<Block> spare_;  // steady playing allocates nothing
};

// Tells the user once that there is no sound, after an output would not open; again only after one has
// opened since. Hold no lock.
void TellOutputMissing();

}  // namespace audio
