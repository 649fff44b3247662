// Listing the plug-in host's devices and negotiating formats with the chosen ones. Main thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/model/devices.h"

namespace corvel {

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

}  // namespace corvel
