// The time of one run of playback. It runs with the system's clock and is pulled along by the sound's, when
// there is sound. Frames count from the start of the run. Any thread.
#pragma once

#include "callback/include/sound_clock.h"
#include "libs/win/sync.h"

namespace converter {

class PlayClock : win::Pinned {
public:
    // Frames per second = rate / scale.
    PlayClock(int rate, int scale) : rate_(rate), scale_(scale) {}

    void Start();
    bool IsRunning() const { return running_; }

    // 0 before the start. It can step back a little when the sound falls behind.
    int64_t ElapsedUs();

    int64_t TimeOf(int frame) const;
    int FrameAt(int64_t timeUs) const;
    // When the frame is due on the clock of win::NowUs, as far as is known now.
    int64_t SystemTimeOf(int frame) const { return originUs_ + TimeOf(frame); }

private:
    void FollowSound();

    const int64_t rate_;
    const int64_t scale_;
    std::atomic<bool> running_ = false;
    std::atomic<int64_t> originUs_ = 0;

    win::Lock lock_;
    int64_t soundOriginUs_ = kNoSoundClock;
};

}  // namespace converter
