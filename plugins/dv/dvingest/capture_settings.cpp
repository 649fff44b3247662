/*
 * Keeps the capture options in memory, mirrors them in the settings file and lets the user edit
 * them. DoModal rereads the file, hands the dialog a copy of the options and takes the copy over
 * only on OK, after which Write stores it. The device list is shared with the dialog, which
 * refreshes it through the owner while opening. The stored port is an index into that list, so the
 * two have to be brought in line whenever the list is read again.
 */
#include "plugins/dv/dvingest/capture_settings.h"

#include <algorithm>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "libs/win/dialog.h"
#include "libs/win/module.h"
#include "plugins/dv/dvingest/resource.h"

namespace dv {
namespace {

constexpr char kSection[] = "DV Capture";
// Preview resolutions are stored as this base plus the position in kResolutions: the default 1001
// is entry 1, "Half size".
constexpr int kFullResolution = 1000;
constexpr const char* kResolutions[] = {"Full size", "Half size", "Quarter size", "Eighth size"};
constexpr unsigned kMostFramesToDrop = 10;
// Of the system menu; the system handles it.
constexpr UINT kLoadSkinCommand = 16;

class SettingsDialog final : public win::Dialog {
public:
    // The settings are the caller's working copy and are written by OnOk, apart from the port,
    // which OnInit already adjusts. Both references must outlive the dialog.
    SettingsDialog(CaptureSettings& settings, CDVIngestSettingsDlg& owner)
        : settings_(settings), owner_(owner) {}

private:
    void OnInit() override {
        AppendMenuA(GetSystemMenu(Hwnd(), FALSE), MF_STRING, kLoadSkinCommand, "LoadSkin");
        AddChoice(IDC_CAPTURE_AVI_TYPE, OwnText(IDS_TYPE_1));
        AddChoice(IDC_CAPTURE_AVI_TYPE, OwnText(IDS_TYPE_2));
        Choose(IDC_CAPTURE_AVI_TYPE, static_cast<int>(settings_.aviType));
        Check(IDC_CAPTURE_INTERLEAVE, settings_.interleave);
        ShowType();
        Check(IDC_CAPTURE_NOTIFY, settings_.notifyOnDisconnect);
        Check(IDC_CAPTURE_SHOW_PREVIEW, settings_.showPreview);
        Check(IDC_CAPTURE_DV_FILES, settings_.dvFiles);
        for (const char* resolution : kResolutions) AddChoice(IDC_CAPTURE_RESOLUTION, resolution);
        Choose(IDC_CAPTURE_RESOLUTION, settings_.previewResolution - kFullResolution);
        Enable(IDC_CAPTURE_RESOLUTION, settings_.showPreview);
        SetInt(IDC_CAPTURE_FRAMES_TO_DROP, static_cast<int>(settings_.framesToDrop));
        // The refresh pulls a stored port beyond the devices back to the last of them.
        owner_.RefreshDevices();
        // RefreshDevices corrects the owner's settings, not the copy being edited, so the port has
        // to be carried over before a device is chosen from it. The owner keeps the corrected port
        // even if the dialog is cancelled.
        settings_.port = owner_.Settings().port;
        for (int port = 0; port < owner_.Devices().Count(); ++port)
            AddChoice(IDC_CAPTURE_DEVICE, OwnText(IDS_DEVICE_PREFIX) + std::to_string(port));
        // Without devices the list is empty and port 0 would name an entry that does not exist,
        // hence -1.
        Choose(IDC_CAPTURE_DEVICE, owner_.Devices().Count() > 0 ? settings_.port : -1);
        ShowDevice();
    }

    // Type 1 holds sound and picture in one stream: interleaved by nature.
    void ShowType() {
        const bool type1 = Choice(IDC_CAPTURE_AVI_TYPE) == static_cast<int>(AviType::Type1);
        // The tick set here stays when the user goes back to Type 2; the box merely becomes
        // editable again.
        if (type1) Check(IDC_CAPTURE_INTERLEAVE, true);
        Enable(IDC_CAPTURE_INTERLEAVE, !type1);
    }

    void ShowDevice() {
        std::string text = OwnText(IDS_NO_DEVICE_CONNECTED);
        // The description is asked for only when there is a device; otherwise the "no device" text
        // stays.
        if (owner_.Devices().Count() > 0) {
            text.clear();
            owner_.Devices().Describe(Choice(IDC_CAPTURE_DEVICE), text);
        }
        SetText(IDC_CAPTURE_DEVICE_INFO, text);
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_CAPTURE_AVI_TYPE && command.code == CBN_SELCHANGE) ShowType();
        if (command.id == IDC_CAPTURE_DEVICE && command.code == CBN_SELCHANGE) ShowDevice();
        if (command.id == IDC_CAPTURE_SHOW_PREVIEW)
            Enable(IDC_CAPTURE_RESOLUTION, IsChecked(IDC_CAPTURE_SHOW_PREVIEW));
    }

    void OnOk() override {
        const auto frames = GetInt(IDC_CAPTURE_FRAMES_TO_DROP);
        // Checked before anything is stored, and for negatives before the cast to unsigned. An
        // entry of 12, or one that is no number, is replaced by 10 and the dialog stays open with
        // the settings untouched.
        if (!frames || *frames < 0 || static_cast<unsigned>(*frames) > kMostFramesToDrop) {
            SetInt(IDC_CAPTURE_FRAMES_TO_DROP, static_cast<int>(kMostFramesToDrop));
            return;
        }
        settings_.aviType = Choice(IDC_CAPTURE_AVI_TYPE) == 0 ? AviType::Type1 : AviType::Type2;
        // A negative choice, as with an empty device list, is stored as port 0.
        settings_.port = std::max(Choice(IDC_CAPTURE_DEVICE), 0);
        settings_.notifyOnDisconnect = IsChecked(IDC_CAPTURE_NOTIFY);
        settings_.showPreview = IsChecked(IDC_CAPTURE_SHOW_PREVIEW);
        settings_.interleave = IsChecked(IDC_CAPTURE_INTERLEAVE);
        settings_.previewResolution = kFullResolution + std::max(Choice(IDC_CAPTURE_RESOLUTION), 0);
        settings_.dvFiles = IsChecked(IDC_CAPTURE_DV_FILES);
        settings_.framesToDrop = static_cast<unsigned>(*frames);
        End(IDOK);
    }

    CaptureSettings& settings_;
    CDVIngestSettingsDlg& owner_;
};

}  // namespace

std::string OwnText(int id) {
    // The zeroed buffer makes an unknown id yield an empty string; longer texts are cut to 1023
    // characters.
    char text[1024] = {};
    LoadStringA(win::ThisModule(), id, text, sizeof(text));
    return text;
}

void ShowOwnMessage(int id) {
    MyMessageBox(TextId{0}, "", OwnText(id).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

CDVIngestSettingsDlg::CDVIngestSettingsDlg() {
    // The default skin must be set before Read, which uses the present values as fallbacks for
    // missing keys.
    settings_.skinName = win::ModuleFolder() + OwnText(IDS_SKIN_FILE);
    Read(false);
    devices_.Enumerate();
}

// Each present value is passed as the default, so a key that is not in the file leaves its option
// as it was.
void CDVIngestSettingsDlg::Read(bool withNotify) {
    const Ini ini = OpenIni();
    CaptureSettings& s = settings_;
    s.aviType = static_cast<AviType>(ini->GetInt(kSection, "AviFileType", static_cast<int>(s.aviType)));
    s.port = ini->GetInt(kSection, "Current DV Port", s.port);
    // At construction this option is left out and stays false. Until the dialog has been opened
    // once, a recorder therefore creates no notification window, whatever the file says.
    if (withNotify)
        s.notifyOnDisconnect = ini->GetInt(kSection, "Notify On Disconnect", s.notifyOnDisconnect) != 0;
    s.showPreview = ini->GetInt(kSection, "Show Preview", s.showPreview) != 0;
    s.interleave = ini->GetInt(kSection, "Interleave", s.interleave) != 0;
    s.previewResolution = ini->GetInt(kSection, "Preview Resolution", s.previewResolution);
    s.dvFiles = ini->GetInt(kSection, "Capture Matrox LE DV files", s.dvFiles) != 0;
    s.skinName = ini->GetString(kSection, "Skin Name", s.skinName.c_str());
    s.framesToDrop = ini->GetUInt(kSection, "Video Frames To Drop", s.framesToDrop);
}

void CDVIngestSettingsDlg::Write() const {
    const Ini ini = OpenIni();
    const CaptureSettings& s = settings_;
    ini->BeginBatch();
    ini->SetInt(kSection, "AviFileType", static_cast<int>(s.aviType));
    ini->SetInt(kSection, "Current DV Port", std::max(s.port, 0));
    ini->SetInt(kSection, "Notify On Disconnect", s.notifyOnDisconnect);
    ini->SetInt(kSection, "Show Preview", s.showPreview);
    ini->SetInt(kSection, "Interleave", s.interleave);
    ini->SetInt(kSection, "Preview Resolution", s.previewResolution);
    ini->SetInt(kSection, "Capture Matrox LE DV files", s.dvFiles);
    ini->SetString(kSection, "Skin Name", s.skinName.c_str());
    ini->SetUInt(kSection, "Video Frames To Drop", s.framesToDrop);
    ini->EndBatch();
}

bool CDVIngestSettingsDlg::RefreshDevices() {
    const bool found = devices_.Enumerate();
    // The list may have shrunk since the port was chosen; with no device at all the port returns
    // to 0.
    settings_.port = found ? devices_.ClampPort(settings_.port) : 0;
    return found;
}

bool CDVIngestSettingsDlg::DoModal(HWND parent) {
    // Rereading replaces the live options with those of the file, and they stay so on Cancel. Only
    // the edits made on the copy are dropped.
    Read(true);
    CaptureSettings edited = settings_;
    SettingsDialog dialog(edited, *this);
    if (dialog.RunModal(MAKEINTRESOURCEA(IDD_DV_CAPTURE_SETTINGS), parent) != IDOK) return false;
    settings_ = edited;
    Write();
    return true;
}

}  // namespace dv
