/*
 * Works out the position on demand from a base frame, the time it was taken and a speed, so no
 * thread has to advance the tape. Park and Move set a new base under the same lock that Position
 * takes. Timecode and FrameOf turn frame counts into clock numbers and back.
 */
#include "tests/fakes/tape_clock/tape_clock.h"

#include <cmath>

namespace fake {

uint8_t Bcd(int value) {
    return static_cast<uint8_t>(value / 10 % 10 * 16 + value % 10);
}

int FromBcd(uint8_t byte) {
    return (byte >> 4) * 10 + (byte & 0xF);
}

void TapeClock::SetFramesPerSecond(int fps) {
    const win::Guard guard(lock_);
    fps_ = fps;
}

void TapeClock::Park(int frame) {
    const win::Guard guard(lock_);
    base_ = frame;
    baseUs_ = win::NowUs();
    speed_ = 0;
}

void TapeClock::Move(double speed) {
    const int64_t now = win::NowUs();
    const win::Guard guard(lock_);
    // Banks the distance run at the old speed first; otherwise the new speed would also count for
    // time already passed.
    base_ += speed_ * fps_ * (now - baseUs_) / 1e6;
    baseUs_ = now;
    speed_ = speed;
}

void TapeClock::Step(int frames) {
    Park(Position() + frames);
}

int TapeClock::Position() const {
    const win::Guard guard(lock_);
    // Rounds down, not towards zero, so half a frame before 0 is frame -1.
    return static_cast<int>(std::floor(base_ + speed_ * fps_ * (win::NowUs() - baseUs_) / 1e6));
}

uint32_t TapeClock::Timecode(bool dropFrame) const {
    int frame = Position();
    if (frame < 0) frame += 24 * 3600 * fps_;
    int number = frame;
    if (dropFrame && fps_ == 30) {
        const int tenMinutes = frame / 17982;
        const int rest = frame % 17982;
        // Frame 1800 gives 2 * (1798 / 1798) = 2, hence number 1802, which reads 00:01:00:02;
        // frame 1799 still adds nothing.
        number += 18 * tenMinutes + (rest >= 2 ? 2 * ((rest - 2) / 1798) : 0);
    }
    const int seconds = number / fps_;
    return Bcd(number % fps_) | Bcd(seconds % 60) << 8 | Bcd(seconds / 60 % 60) << 16 |
           static_cast<uint32_t>(Bcd(seconds / 3600 % 24)) << 24;
}

int TapeClock::FrameOf(int hours, int minutes, int seconds, int frames, bool dropFrame) const {
    const int allMinutes = hours * 60 + minutes;
    const int frame = (allMinutes * 60 + seconds) * fps_ + frames;
    return dropFrame && fps_ == 30 ? frame - 2 * (allMinutes - allMinutes / 10) : frame;
}

}  // namespace fake
