// The audio device's progress, for the video device to keep step with. The two are started together over the
// same range, but the sound card counts time by a crystal of its own. Any thread.
#pragma once

#include <cstdint>

#include "callback/include/api.h"

inline constexpr int64_t kNoSoundClock = INT64_MIN;

// This much of the range has been heard by now.
CALLBACK_API void ReportSoundPlayed(int64_t playedUs);
CALLBACK_API void ReportSoundStopped();

// When the sound began, on the clock of win::NowUs, going by the latest report; else kNoSoundClock.
CALLBACK_API int64_t SoundClockOriginUs();
