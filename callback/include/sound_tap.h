// The sound that the audio device queues while it prints to tape, for the DV output to carry in step with
// its pictures. A window of the latest seconds, by position in the audio playlist. Any thread.
#pragma once

#include <cstdint>

#include "callback/include/api.h"

// Starts a run of 16-bit PCM at this rate and channel count; what an earlier run left goes.
CALLBACK_API void SoundTapOpen(int samplesPerSecond, int channels);
// `frameCount` interleaved frames that begin at playlist position `firstFrame`.
CALLBACK_API void SoundTapPut(int64_t firstFrame, const int16_t* samples, int frameCount);
CALLBACK_API void SoundTapClose();

// Fills `frameCount` frames of 48 kHz stereo from `firstFrame48k`, a position counted at 48 kHz from the
// same origin; silence where the tap holds nothing. Answers how many output frames had sound to go on.
CALLBACK_API int SoundTapTake(int64_t firstFrame48k, int16_t* stereo, int frameCount);
