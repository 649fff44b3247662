// A tape that the stand-in decks share: it moves on the clock at the speed of the last motion, and tells its
// position as a frame count or as binary-coded timecode.
#pragma once

#include <cstdint>

#include "libs/win/sync.h"

namespace fake {

class TapeClock {
public:
    // `framesPerSecond` is whole: 30 stands for 29.97.
    explicit TapeClock(int framesPerSecond = 30) : fps_(framesPerSecond) {}

    int FramesPerSecond() const { return fps_; }
    void SetFramesPerSecond(int fps);
    // Stops the tape at the frame.
    void Park(int frame);
    // Times normal play; negative winds back.
    void Move(double speed);
    void Step(int frames);
    int Position() const;

    // hh mm ss ff, two BCD digits each, frames in the lowest byte. A negative position reads as the day's end
    // less it. With drop-frame counting at 30 the numbers 0 and 1 of every minute but each tenth are skipped.
    uint32_t Timecode(bool dropFrame) const;
    // The frame of such a timecode; drop-frame counting when asked and the rate is 30.
    int FrameOf(int hours, int minutes, int seconds, int frames, bool dropFrame) const;

private:
    int fps_;
    mutable win::Lock lock_;
    double base_ = 0;
    int64_t baseUs_ = 0;
    double speed_ = 0;
};

uint8_t Bcd(int value);
int FromBcd(uint8_t byte);

}  // namespace fake
