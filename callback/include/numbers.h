// Typed timecodes, curves and levels.
#pragma once

#include <cstdint>

#include "callback/include/api.h"

enum class TimeField : int { Plain, In, Out };

// The frame that a timecode such as "1:02:03:04" or "59,29" names, with any of : ; , . between its fields,
// counted from the right; a bare number counts frames. In an in or out field a leading sign makes it
// relative to `otherEnd`. Anything else gives `fallback`.
CALLBACK_API int string_to_frame(const char* text, int otherEnd, TimeField field, int dropFrame,
                                 int framesPerSecond, int fallback);

// The frame of a binary-coded timecode, frames in the lowest byte and hours in the highest. Bit 6 of the
// frames byte marks drop-frame counting, which `dropFrame` receives and which counts only at 30 frames.
CALLBACK_API int NTSC_to_frame(uint32_t timecode, int* dropFrame, int framesPerSecond);

// The value at `x` of the cubic Bezier segment with control points (xs[i], ys[i]).
CALLBACK_API float GetBezierVal(float x, const float xs[4], const float ys[4]);

// 1.0 is full scale, 0 dB; silence gives -96.
CALLBACK_API float FactorToDb(float factor);

// Between unsigned 8-bit and signed 16-bit PCM; `count` is channels times frames. Both work in place.
CALLBACK_API void ConvertAudio8To16(int16_t* wide, const uint8_t* narrow, int count);
CALLBACK_API void ConvertAudio16To8(const int16_t* wide, uint8_t* narrow, int count);
