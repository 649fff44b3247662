#include "plugins/audio/wave_in.h"

#include "callback/texts/audio_device.h"

namespace audio {
namespace {

// Ten seconds of slack for a slow writer.
constexpr int kBlocksPerSecond = 4;
constexpr int kBlockCount = 40;

}  // namespace

TextId WaveIn::Open() {
    blocks_.assign(kBlockCount,
                   {.samples = media::Bytes(std::max(layout_.samplesPerSecond / kBlocksPerSecond, 1) *
                                            layout_.BlockAlign())});
    const WAVEFORMATEX format = WaveFormatOf(layout_);
    if (waveInOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(blockDone_.Get()), 0,
                   CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return Text::CannotOpenAudioInput;
    }
    if (!std::ranges::all_of(blocks_, [this](Block& block) { return Offer(block); }) ||
        waveInStart(device_) != MMSYSERR_NOERROR) {
        Close();
        return Text::CannotBeginAudioCapture;
    }
    thread_ = win::Thread([this] { Capture(); }, THREAD_PRIORITY_ABOVE_NORMAL);
    return Text::None;
}

bool WaveIn::Offer(Block& block) {
    block.header = {.lpData = reinterpret_cast<char*>(block.samples.data()),
                    .dwBufferLength = static_cast<DWORD>(block.samples.size())};
    return waveInPrepareHeader(device_, &block.header, sizeof block.header) == MMSYSERR_NOERROR &&
           waveInAddBuffer(device_, &block.header, sizeof block.header) == MMSYSERR_NOERROR;
}

void WaveIn::Capture() {
    int64_t position = 0;
    for (size_t next = 0;; next = (next + 1) % blocks_.size()) {
        Block& block = blocks_[next];
        while (!closing_ && !(block.header.dwFlags & WHDR_DONE)) blockDone_.Wait();
        if (closing_) return;
        if (waveInUnprepareHeader(device_, &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
            return listener_.onFailure(Text::CannotCloseAudio);
        }
        const size_t frames =
            std::min<size_t>(block.header.dwBytesRecorded, block.samples.size()) / layout_.BlockAlign();
        listener_.onBlock(position, {block.samples.data(), frames * layout_.BlockAlign()});
        position += static_cast<int64_t>(frames);
        if (!Offer(block)) return listener_.onFailure(Text::CannotContinueAudioCapture);
    }
}

std::optional<int64_t> WaveIn::Position() const {
    MMTIME time{.wType = TIME_SAMPLES};
    if (waveInGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR) return std::nullopt;
    return FramesOf(time, layout_);
}

TextId WaveIn::Close() {
    if (!device_) return Text::None;
    closing_ = true;
    blockDone_.Set();
    thread_.Join();

    bool stopped = waveInReset(device_) == MMSYSERR_NOERROR;
    for (Block& block : blocks_) {
        stopped &= waveInUnprepareHeader(device_, &block.header, sizeof block.header) == MMSYSERR_NOERROR;
    }
    // Blocks that the driver has not given back must outlive us.
    if (!stopped) std::ignore = new std::vector<Block>(std::move(blocks_));

    const bool closed = waveInClose(std::exchange(device_, nullptr)) == MMSYSERR_NOERROR;
    return !stopped ? Text::CannotStopAudio : !closed ? Text::CannotCloseAudio : Text::None;
}

}  // namespace audio
