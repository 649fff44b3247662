#pragma once

#include "plugins/audio/settings.h"

namespace audio {

// Lets the user pick channels, depth and rate and, given a calibration, edit that too. Changes neither
// unless it answers true.
bool RunFormatDialog(HWND parent, AudioFormatStruct& format, CalibrationSettings* calibration);

}  // namespace audio
