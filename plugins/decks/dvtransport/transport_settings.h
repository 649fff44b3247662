// The DV deck's settings, section "dvtransport" of the user's settings file, and the DV devices among which
// "Current DV Port" chooses. The capture plug-in reads "Pause Delay" too.
#pragma once

#include <string>

#include "plugins/dv/common/dv_device_list.h"

namespace dvtransport {

inline constexpr char kSection[] = "dvtransport";
inline constexpr int kLongestPreroll = 1000;

struct TransportSettings {
    int prerollFrames = 90;
    int pauseDelayMs = 1500;
    int recordDelayMs = 6000;
    int jogDelayMs = 500;
    bool hardwareSeek = false;
    int currentPort = 0;
    std::string skinName;

    // "Current DV Port" is clamped to the last device of the list.
    void Read(int lastDevice);
    void Write() const;
};

// What AVFILE_SetDecSettings hands out: the settings and the devices, for the thread that made it.
class SettingsObject : win::Pinned {
public:
    SettingsObject();

    TransportSettings settings;
    dv::DVDeviceList devices;
};

// The caller stores it beside the object.
inline constexpr uint32_t kSettingsObjectSize = 1288;

// Modal. True when the user pressed OK, after which the settings and their file hold the choices.
bool RunSettingsDialog(SettingsObject& object, HWND owner);

}  // namespace dvtransport
