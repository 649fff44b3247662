#include "plugins/audio/playback.h"

#include "callback/include/sound_clock.h"
#include "callback/texts/audio_device.h"

namespace audio {
namespace {

constexpr int kChunksPerSecond = 25;
constexpr int kSpareChunkFrames = 10;
constexpr int kChunksAhead = 25;
constexpr int kChunksBeforeStart = kChunksAhead * 2 / 3;

}  // namespace

Playback::Playback(const media::PcmLayout& layout, int start, int end, Renderer render)
    : layout_(layout),
      start_(start),
      end_(end),
      chunkFrames_(layout.samplesPerSecond / kChunksPerSecond + kSpareChunkFrames),
      render_(std::move(render)),
      output_(layout),
      submitted_(start) {
    if (output_) feeder_ = win::Thread([this] { Feed(); }, THREAD_PRIORITY_HIGHEST);
}

bool Playback::Prefill() {
    const win::Guard guard(lock_);
    progressed_.Wait(guard, [this] {
        return !IsRunning() || submitted_ >= end_ || submitted_ - start_ >= kChunksBeforeStart * chunkFrames_;
    });
    return IsRunning();
}

void Playback::Start() {
    const win::Guard guard(lock_);
    output_.Start();
    started_ = true;
    heardAtUs_ = win::NowUs();
    ReportProgress(0);
}

TextId Playback::Stop() {
    {
        const win::Guard guard(lock_);
        if (started_ && !stopping_) ReportSoundStopped();
        stopping_ = true;
    }
    output_.BlockDone().Set();
    feeder_.Join();
    const TextId closing = output_.Close();
    return failure_ != Text::None ? failure_ : closing;
}

int Playback::GetPosition(int32_t& position) {
    const win::Guard guard(lock_);
    const std::optional<int64_t> heard = Heard();
    if (!heard && IsRunning()) failure_ = Text::NoSamplePosition;
    if (!IsRunning()) return kPositionStopped;

    position = static_cast<int32_t>(std::min<int64_t>(start_ + *heard, end_));
    ReportProgress(heard);
    return position < end_ ? 1 : kPositionPastEnd;
}

// A device that counts ahead of what is heard has counted all of the range a lead before that is heard,
// and its counter then stands still; some drivers' counters stop a few frames short, or go back to 0, when
// the last block is done. So from then on what is heard is counted on by time from the last reading that
// moved.
std::optional<int64_t> Playback::Heard() {
    const int64_t nowUs = win::NowUs();
    const int64_t countedOn = std::min<int64_t>(
        heard_ + (nowUs - heardAtUs_) * layout_.samplesPerSecond / 1'000'000, end_ - start_);
    if (started_ && submitted_ >= end_ && output_.QueuedFrames() == 0)
        return std::max<int64_t>(countedOn, end_ - start_ - output_.LeadFrames());

    const std::optional<int64_t> played = output_.PlayedFrames();
    if (!played || !started_) return played;
    if (submitted_ >= end_ && *played + output_.LeadFrames() >= submitted_ - start_)
        return std::max(countedOn, *played);
    if (*played > heard_) {
        heard_ = *played;
        heardAtUs_ = nowUs;
    }
    return played;
}

std::optional<Levels> Playback::SoundingLevels() {
    const win::Guard guard(lock_);
    const media::ByteSpan samples = output_.Sounding();
    if (!started_ || !IsRunning() || samples.empty()) return std::nullopt;
    return MeasureLevels(samples, layout_);
}

// The picture follows this.
void Playback::ReportProgress(std::optional<int64_t> played) {
    if (started_ && IsRunning() && played && start_ + *played < end_ && output_.QueuedFrames() > 0)
        ReportSoundPlayed(*played * 1'000'000 / layout_.samplesPerSecond);
}

void Playback::Feed() {
    while (submitted_ < end_ && WaitForRoom()) {
        TextId failure = Text::WaveDeviceProblem;
        try {
            failure = FeedChunk();
        } catch (const std::bad_alloc&) {
        }
        const win::Guard guard(lock_);
        if (IsRunning()) failure_ = failure;
        progressed_.NotifyAll();
    }
}

bool Playback::WaitForRoom() {
    for (;; output_.BlockDone().Wait()) {
        const win::Guard guard(lock_);
        ReportProgress(Heard());
        if (!IsRunning() || output_.QueuedFrames() < kChunksAhead * chunkFrames_) return IsRunning();
    }
}

TextId Playback::FeedChunk() {
    const render::AudioBlock block = render_(submitted_, std::min(chunkFrames_, end_ - submitted_));
    if (!block) return Text::WaveDeviceProblem;
    const size_t bytes = static_cast<size_t>(block.count) * layout_.BlockAlign();
    if (block.samples.size() < bytes) return Text::WrongSampleCount;

    const win::Guard guard(lock_);
    // Once the output has run dry the sound would lag behind the picture for good.
    if (started_ && output_.QueuedFrames() == 0) return Text::CannotMixDown;
    submitted_ += block.count;
    return output_.Write({block.samples.data(), bytes});
}

}  // namespace audio
