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
    const auto played = output_.PlayedFrames();
    if (!played && IsRunning()) failure_ = Text::NoSamplePosition;
    if (!IsRunning()) return kPositionStopped;

    // Some drivers' counters stop a few frames short, or go back to 0, when the last block is done.
    const bool drained = submitted_ >= end_ && output_.QueuedFrames() == 0;
    position = drained ? end_ : static_cast<int32_t>(std::min<int64_t>(start_ + *played, end_));
    ReportProgress(played);
    return position < end_ ? 1 : kPositionPastEnd;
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
        ReportProgress(output_.PlayedFrames());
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
