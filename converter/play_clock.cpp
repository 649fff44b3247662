/*
 * Keeps the time of a playback run as an origin on the system clock, which is nudged towards the
 * origin that the sound clock reports. ElapsedUs applies such a correction before it reads the
 * time, so the clock follows the sound only as often as it is asked. TimeOf and FrameAt convert
 * between frames and microseconds and are rounded so that they agree with each other.
 */
#include "converter/play_clock.h"

#include <algorithm>
#include <cmath>

namespace converter {
namespace {

constexpr double kUsPerSecond = 1e6;

// A sound card reports its position in steps. Differences up to this are smoothed; larger ones are real.
constexpr int64_t kPositionStepUs = 25'000;
// Each new report removes an eighth of a small error: 16,000 us off moves the origin by 2,000 us.
constexpr int kSmoothing = 8;

}  // namespace

void PlayClock::Start() {
    const win::Guard guard(lock_);
    originUs_ = win::NowUs();
    soundOriginUs_ = SoundClockOriginUs();
    // Set last, because ElapsedUs reads this flag before it takes the lock and must then find a
    // valid origin.
    running_ = true;
}

int64_t PlayClock::ElapsedUs() {
    if (!running_) return 0;
    const win::Guard guard(lock_);
    FollowSound();
    // A correction can move the origin past the present moment, and the time must not become
    // negative.
    return std::max<int64_t>(win::NowUs() - originUs_, 0);
}

void PlayClock::FollowSound() {
    const int64_t reportedUs = SoundClockOriginUs();
    // The exchange remembers the report and compares it with the one before. An unchanged report
    // is used once only; otherwise each call would pull further on the same reading. The value
    // stored by Start likewise has no effect until the sound clock reports something else.
    if (reportedUs == kNoSoundClock || reportedUs == std::exchange(soundOriginUs_, reportedUs)) return;
    const int64_t errorUs = reportedUs - originUs_;
    // An error of 40,000 us exceeds the step and is taken over whole, in either direction.
    originUs_ += std::abs(errorUs) > kPositionStepUs ? errorUs : errorUs / kSmoothing;
}

int64_t PlayClock::TimeOf(int frame) const {
    // Rounded up, because FrameAt rounds down. At 30000/1001, frame 1 is due at 33,367 us, and
    // FrameAt gives 1 for that time; 33,366 us would still give frame 0.
    return static_cast<int64_t>(std::ceil(frame * kUsPerSecond * scale_ / rate_));
}

int PlayClock::FrameAt(int64_t timeUs) const {
    // The limit is applied while the value is still a double, as converting one that is too large
    // for an int is undefined.
    return static_cast<int>(
        std::min<double>(static_cast<double>(timeUs) * rate_ / (scale_ * kUsPerSecond), INT32_MAX));
}

}  // namespace converter
