// The chosen playback, recording and writing devices, and the negotiation of their formats.
#pragma once

#include <windows.h>

#include <string>

namespace corvel {

// DeviceID and DeviceIID of each role, by quality (0 final, 1 thumbnail).
inline std::string VideoPlayerID[2], VideoPlayerIID[2];
inline std::string AudioPlayerID[2], AudioPlayerIID[2];
inline std::string VideoRecorderID[2], VideoRecorderIID[2];
inline std::string AudioRecorderID[2], AudioRecorderIID[2];
inline std::string VideoWriterID[2], VideoWriterIID[2];
inline std::string AudioWriterID[2], AudioWriterIID[2];

// The Export dialog's own writers.
inline std::string ExportVideoWriterID, ExportVideoWriterIID;
inline std::string ExportAudioWriterID, ExportAudioWriterIID;

enum class DeviceKind { Recording, Writing, ExportWriter, Playback };

// Negotiates with the chosen device of that kind and, when it accepts, stores the format it answers.
// `flags` are SetSettingsStruct's: the video or the audio part, and optionally "show the setup dialog"
// (owned by `parent`) and "choose defaults". Main thread.
bool SetupDeviceSettings(HWND parent, int quality, unsigned flags, DeviceKind kind);

}  // namespace corvel
