// The chosen playback, recording and writing devices, and the negotiation of their formats. Main thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/model/device_formats.h"

namespace corvel {

// DeviceID and DeviceIID of each role.
inline std::string VideoPlayerID[kQualityCount], VideoPlayerIID[kQualityCount];
inline std::string AudioPlayerID[kQualityCount], AudioPlayerIID[kQualityCount];
inline std::string VideoRecorderID[kQualityCount], VideoRecorderIID[kQualityCount];
inline std::string AudioRecorderID[kQualityCount], AudioRecorderIID[kQualityCount];
inline std::string VideoWriterID[kQualityCount], VideoWriterIID[kQualityCount];
inline std::string AudioWriterID[kQualityCount], AudioWriterIID[kQualityCount];

// The Export dialog's own writers.
inline std::string ExportVideoWriterID, ExportVideoWriterIID;
inline std::string ExportAudioWriterID, ExportAudioWriterIID;

enum class DeviceKind { Recording, Writing, ExportWriter, Playback };

struct Device {
    std::string id, iid, name;
};

// The devices that the user may choose for a role, in the host's order.
std::vector<Device> ListDevices(DeviceKind kind, bool video);

// The position of the device with both identifiers, else of the first with that DeviceID, else -1.
int FindDevice(const std::vector<Device>& devices, const std::string& id, const std::string& iid);

// The variables that hold a role's choice.
struct DeviceChoice {
    std::string& id;
    std::string& iid;
};
DeviceChoice ChosenDevice(DeviceKind kind, bool video, int quality);

// Negotiates with the chosen device of that kind and, when it accepts, stores the format it answers.
// `flags` are SetSettingsStruct's: the video or the audio part, and optionally "show the setup dialog"
// (owned by `parent`) and "choose defaults".
bool SetupDeviceSettings(HWND parent, int quality, unsigned flags, DeviceKind kind);

// Offers a just-chosen video writer of that kind `picture`, the project's size, in place of its own
// default. A writer that answers "unchanged" keeps the offer as its format, as after any negotiation.
void ProposeFrameSize(HWND parent, int quality, DeviceKind kind, SIZE picture);

// Forgets every negotiated format, but for a first guess at the final video playback format.
void ResetDeviceFormats();

// A width or height that a device left open becomes that of the quality's video writing format.
void FillMissingFrameSize(ImageFormatStruct& format, int quality);

}  // namespace corvel
