// The system's default sound input, captured without a break into a ring of quarter-second blocks.
#pragma once

#include "callback/include/text_table.h"
#include "libs/win/sync.h"
#include "plugins/audio/pcm.h"

namespace audio {

class WaveIn : win::Pinned {
public:
    // Both are called on the capture thread: with each block and the position of its first frame, and once
    // if the device fails.
    struct Listener {
        std::function<void(int64_t position, media::ByteSpan samples)> onBlock;
        std::function<void(TextId what)> onFailure;
    };

    WaveIn(const media::PcmLayout& layout, Listener listener)
        : layout_(layout), listener_(std::move(listener)) {}
    ~WaveIn() { Close(); }

    // These two answer what went wrong, or Text::None.
    TextId Open();
    TextId Close();

    // In frames since the input was opened.
    std::optional<int64_t> Position() const;

private:
    struct Block {
        WAVEHDR header{};
        media::Bytes samples;
    };

    bool Offer(Block& block);
    void Capture();

    const media::PcmLayout layout_;
    const Listener listener_;
    const win::Event blockDone_;
    HWAVEIN device_ = nullptr;
    std::vector<Block> blocks_;
    std::atomic<bool> closing_ = false;
    win::Thread thread_;
};

}  // namespace audio
