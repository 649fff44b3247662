#include "plugins/audio/wave_out.h"

#include <algorithm>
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

// A device's lead shows in its first reports; later on, its crystal may rightly have run ahead of our clock.
constexpr int64_t kLeadShowsWithinUs = 500'000;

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

void WaveOut::Start() {
    // Taken first, so that it is never later than the first sound.
    startUs_ = win::NowUs();
    leadFrames_ = leadSum_ = leadCount_ = 0;
    waveOutRestart(device_);
}

// Some systems count as played what they have handed on to the sound server, and so report the server's
// buffer, about a tenth of a second, as played the moment playing starts; from then on the count runs that
// far ahead of what is heard. Nothing can have been heard for longer than the device has run: what its first
// reports count beyond that, on average, is such a lead, and comes off every report. (The average, since such
// a count moves in the server's steps: their tops would make the lead too long.)
std::optional<int64_t> WaveOut::PlayedFrames() {
    MMTIME time{.wType = TIME_SAMPLES};
    if (waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR) return std::nullopt;
    const std::optional<int64_t> counted = FramesOf(time, layout_);
    if (!counted) return std::nullopt;
    if (const int64_t runUs = win::NowUs() - startUs_; startUs_ != 0 && runUs < kLeadShowsWithinUs) {
        const int64_t playableFrames = runUs * layout_.samplesPerSecond / 1'000'000;
        leadSum_ += *counted - playableFrames;
        ++leadCount_;
        leadFrames_ = std::max<int64_t>(leadSum_ / leadCount_, 0);
    }
    return std::max<int64_t>(*counted - leadFrames_, 0);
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
