// The formats negotiated with the devices that the project plays on, records from and writes with.
#pragma once

#include "editor/model/owned_format.h"
#include "editor/model/quality.h"

namespace corvel {

inline ImageFormat VideoPlaylistFormats[kQualityCount];
inline AudioFormat AudioPlaylistFormats[kQualityCount];  // the current one gives the project's sample rate
inline ImageFormat VideoRecordingFormats[kQualityCount];
inline AudioFormat AudioRecordingFormats[kQualityCount];
inline ImageFormat VideoWritingFormats[kQualityCount];  // the current one gives the project's frame rate
inline AudioFormat AudioWritingFormats[kQualityCount];

// The Export dialog's own formats, one choice for both qualities.
inline ImageFormat ExportVideoFormat;
inline AudioFormat ExportAudioFormat;

}  // namespace corvel
