/*
 * Stores the NowUs time at which sound position zero falls: 2 s played at 5 s gives 3 s.
 */
#include "callback/include/sound_clock.h"

#include "libs/win/sync.h"

namespace {

std::atomic<int64_t> originUs = kNoSoundClock;

}  // namespace

void ReportSoundPlayed(int64_t playedUs) {
    originUs = win::NowUs() - playedUs;
}

void ReportSoundStopped() {
    originUs = kNoSoundClock;
}

int64_t SoundClockOriginUs() {
    return originUs;
}
