// The options of DV capture, kept in the section "DV Capture" of the shared settings file, and the dialog
// that changes them. One object per loaded plug-in; it owns the list of DV devices.
#pragma once

#include <string>

#include "libs/win/com.h"
#include "plugins/dv/common/dv_device_list.h"

namespace dv {

// The plug-in's own text of that id.
std::string OwnText(int id);
// A plain OK box with the plug-in's own text.
void ShowOwnMessage(int id);

enum class AviType : int { Type1 = 0, Type2 = 1 };

struct CaptureSettings {
    AviType aviType = AviType::Type2;
    int port = 0;
    bool notifyOnDisconnect = false;  // read only when the dialog opens
    bool showPreview = true;
    bool interleave = false;
    int previewResolution = 1001;  // 1000 full to 1003 an eighth
    bool dvFiles = false;          // ".dv" instead of ".avi"
    unsigned framesToDrop = 0;
    std::string skinName;

    // Type 1 writes sound and picture as one stream, so the recording always holds both.
    bool RecordsTogether() const { return interleave || aviType == AviType::Type1; }
};

class CDVIngestSettingsDlg {
public:
    CDVIngestSettingsDlg();

    CaptureSettings& Settings() { return settings_; }
    // Modal; true when OK stored the choices.
    bool DoModal(HWND parent);
    win::ComPtr<IMoniker> CurrentDevice() const { return devices_.At(settings_.port); }
    const DVDeviceList& Devices() const { return devices_; }
    // False when no device is found. Pulls the port back to the last device.
    bool RefreshDevices();

    bool openedForBatch = false;

private:
    void Read(bool withNotify);
    void Write() const;

    CaptureSettings settings_;
    DVDeviceList devices_;
};

}  // namespace dv
