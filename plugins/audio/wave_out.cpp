#include "plugins/audio/wave_out.h"

#include <atomic>

#include "callback/texts/audio_device.h"
#include "libs/media/text.h"
#include "plugins/audio/complaints.h"

namespace audio {
namespace {

void TraceHeader(const char* action, const WAVEHDR& header) {
    const auto address = static_cast<unsigned>(reinterpret_cast<uintptr_t>(&header));
    OutputDebugStringA(
        media::Format("dv.Vxf: Unable to %s audio header %x properly.\r\n", action, address).c_str());
}

std::atomic<bool> toldOutputMissing = false;

}  // namespace

void TellOutputMissing() {
    if (!toldOutputMissing.exchange(true)) Complain(Text::WavePlaylistCaption, Text::SoundIsOff);
}

WaveOut::WaveOut(const media::PcmLayout& layout) : layout_(layout) {
    const WAVEFORMATEX format = WaveFormatOf(layout);
    const auto open = [&] {
        return waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(blockDone_.Get()), 0,
                           CALLBACK_EVENT) == MMSYSERR_NOERROR;
    };
    // One of the system's own sounds may be holding the device.
    if (open() || (sndPlaySoundA(nullptr, 0), open())) {
        waveOutPause(device_);
        toldOutputMissing = false;
    } else {
        device_ = nullptr;
    }
}

TextId WaveOut::Write(media::ByteSpan samples) {
    Reap();
    if (spare_.empty()) spare_.emplace_back();
    Block& block = spare_.front();
    block.samples.assign(samples.begin(), samples.end());
    block.header = {.lpData = reinterpret_cast<char*>(block.samples.data()),
                    .dwBufferLength = static_cast<DWORD>(samples.size())};

    if (waveOutPrepareHeader(device_, &block.header, sizeof block.header) != MMSYSERR_NOERROR)
        return Text::CannotPrepareAudio;
    if (waveOutWrite(device_, &block.header, sizeof block.header) != MMSYSERR_NOERROR) {
        TraceHeader("Write", block.header);
        waveOutUnprepareHeader(device_, &block.header, sizeof block.header);
        return Text::CannotContinueAudio;
    }
    queued_.splice(queued_.end(), spare_, spare_.begin());
    return Text::None;
}

void WaveOut::Reap() {
    while (!queued_.empty() && (queued_.front().header.dwFlags & WHDR_DONE)) {
        WAVEHDR& header = queued_.front().header;
        if (waveOutUnprepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR)
            TraceHeader("unprepare", header);
        spare_.splice(spare_.end(), queued_, queued_.begin());
    }
}

int WaveOut::QueuedFrames() {
    Reap();
    size_t bytes = 0;
    for (const Block& block : queued_) bytes += block.samples.size();
    return static_cast<int>(bytes / layout_.BlockAlign());
}

media::ByteSpan WaveOut::Sounding() {
    Reap();
    return queued_.empty() ? media::ByteSpan() : queued_.front().samples;
}

std::optional<int64_t> WaveOut::PlayedFrames() const {
    MMTIME time{.wType = TIME_SAMPLES};
    if (waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR) return std::nullopt;
    return FramesOf(time, layout_);
}

TextId WaveOut::Close() {
    constexpr DWORD kReturnWaitMs = 2000;
    if (!device_) return Text::None;
    bool stopped = waveOutReset(device_) == MMSYSERR_NOERROR;
    while (stopped && QueuedFrames() > 0) stopped = blockDone_.Wait(kReturnWaitMs);
    // Blocks that the driver has not given back must outlive us.
    if (!queued_.empty()) std::ignore = new std::list<Block>(std::move(queued_));

    const bool closed = waveOutClose(std::exchange(device_, nullptr)) == MMSYSERR_NOERROR;
    return !stopped ? Text::CannotStopAudio : !closed ? Text::CannotCloseAudio : Text::None;
}

}  // namespace audio
