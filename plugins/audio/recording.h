#pragma once

#include "plugins/common/recording.h"

namespace audio {

// Null unless the request's format is 16-bit PCM.
std::unique_ptr<plugin::Recording> OpenRecording(const OpenRecordingStruct& request);

}  // namespace audio
