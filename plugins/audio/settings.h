// Agreeing on an audio format with the editor, and remembering it.
#pragma once

#include "pluginhost/include/device.h"

namespace audio {

// How far recorded sound drifts from the picture recorded beside it. A recording format carries it as its
// extra data.
struct CalibrationSettings {
    int32_t totalFrames = 0;  // the length of the user's test
    double offsetFrames = 0;
    double correctionPercent = 0;
    bool audioBeforeVideo = false;
};

inline constexpr double kLargestCorrectionPercent = 100;

// No correction when the format carries no record.
CalibrationSettings CalibrationOf(const AudioFormatStruct& format);

// `section` of the user's settings file remembers the format.
bool NegotiateFormat(SetSettingsStruct& settings, const char* section);
bool NegotiateRecordingFormat(SetSettingsStruct& settings);

}  // namespace audio
