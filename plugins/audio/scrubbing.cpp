#include "plugins/audio/scrubbing.h"

#include <memory>

#include "plugins/audio/complaints.h"
#include "plugins/audio/wave_out.h"

namespace audio {
namespace {

// The output closes when it has been open this much longer than the sound that it was given lasts.
constexpr int64_t kIdleFrames = 88000;
constexpr DWORD kWatchMs = 100;
constexpr DWORD kCloseWaitMs = 5000;

class Scrub : win::Pinned {
public:
    explicit Scrub(const media::PcmLayout& layout) : layout_(layout), output_(layout) {
        if (!output_) return;
        output_.Start();
        watcher_ = win::Thread([this] { Watch(); }, THREAD_PRIORITY_LOWEST);
    }

    bool WasOpened() const { return static_cast<bool>(watcher_); }

    bool Play(const media::PcmLayout& layout, media::ByteSpan samples) {
        const win::Guard guard(lock_);
        if (closing_ || layout != layout_ || output_.Write(samples) != Text::None) return false;
        writtenFrames_ += std::ssize(samples) / layout.BlockAlign();
        return true;
    }

    // What went wrong in closing the output, if anything.
    TextId Stop() {
        stopWanted_.Set();
        const bool ended = !watcher_ || WaitForSingleObject(watcher_.Get(), kCloseWaitMs) == WAIT_OBJECT_0;
        return ended ? failure_ : Text::CannotStopScrubbing;
    }

private:
    void Watch() {
        const int64_t startMs = win::NowMs();
        while (!closing_) {
            const bool stop = stopWanted_.Wait(kWatchMs);
            const win::Guard guard(lock_);
            closing_ = stop || (win::NowMs() - startMs) * layout_.samplesPerSecond / 1000 - writtenFrames_ >
                                   kIdleFrames;
        }
        failure_ = output_.Close();
    }

    const media::PcmLayout layout_;
    const win::Event stopWanted_;
    win::Lock lock_;
    WaveOut output_;  // the watcher's alone once closing_ is set
    int64_t writtenFrames_ = 0;
    bool closing_ = false;
    TextId failure_ = Text::None;
    win::Thread watcher_;
};

win::Mutex scrubMutex;
// Owned, but not by a smart pointer: no thread may be joined while the module unloads.
Scrub* currentScrub = nullptr;

TextId EndScrub() {
    const win::ScopedLock lock(scrubMutex);
    std::unique_ptr<Scrub> scrub(std::exchange(currentScrub, nullptr));
    const TextId failure = scrub ? scrub->Stop() : Text::None;
    // A watcher that hangs in the driver keeps its object.
    if (failure == Text::CannotStopScrubbing) std::ignore = scrub.release();
    return failure;
}

}  // namespace

bool PlayScrubPiece(const media::PcmLayout& layout, media::ByteSpan samples) {
    win::ScopedLock lock(scrubMutex);
    if (currentScrub && currentScrub->Play(layout, samples)) return true;

    const TextId failure = EndScrub();
    if (failure == Text::None) {
        currentScrub = new Scrub(layout);
        if (currentScrub->WasOpened()) return currentScrub->Play(layout, samples);
    }
    lock.Unlock();
    if (failure == Text::None) {
        TellOutputMissing();
    } else {
        Complain(Text::WavePlaylistCaption, failure);
    }
    return false;
}

bool StopScrubbing() {
    const TextId failure = EndScrub();
    Complain(Text::WavePlaylistCaption, failure);
    return failure != Text::CannotStopScrubbing;
}

}  // namespace audio
