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

    void Start();

    // The frames of all blocks that the device has not finished.
    int QueuedFrames();
    // The block that is being heard; empty when there is none.
    media::ByteSpan Sounding();
    // What has been heard since the start, going by the device's counter.
    std::optional<int64_t> PlayedFrames();
    // What the device counts as played before it is heard, from the start to the end.
    int64_t LeadFrames() const { return leadFrames_; }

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
    int64_t startUs_ = 0;     // 0 until the start
    int64_t leadFrames_ = 0;  // counted by the device as played before they could have been heard
    int64_t leadSum_ = 0;     // of what the first reports counted beyond what could have been heard
    int64_t leadCount_ = 0;
};

// Tells the user once that there is no sound, after an output would not open; again only after one has
// opened since. Hold no lock.
void TellOutputMissing();

}  // namespace audio
