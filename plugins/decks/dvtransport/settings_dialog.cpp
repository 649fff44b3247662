/*
 * Shows the settings of a DV deck in a modal dialog and stores them on OK. The caller's
 * SettingsObject supplies both sides: its settings fill the controls, and its device list fills
 * the port choice. No setting changes until OnOk has accepted the preroll, so cancelling leaves
 * them all as they were.
 */
#include <algorithm>
#include <string>

#include "callback/include/editor_link.h"
#include "callback/include/texts.h"
#include "callback/texts/decks.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/dv_devices.h"
#include "callback/texts/preference_dialogs.h"
#include "libs/win/dialog.h"
#include "plugins/decks/dvtransport/resource.h"
#include "plugins/decks/dvtransport/transport_settings.h"

namespace dvtransport {
namespace {

// OnInit walks this table to label the controls, so another fixed text needs only a row here.
constexpr std::pair<int, TextId> kTexts[] = {
    {IDC_DV_PORT_LABEL, Text::CurrentDvPort},
    {IDC_DV_PREROLL_LABEL, Text::PrerollBatchCapture},
    {IDC_DV_PREROLL_UNIT, Text::LengthInFrames},
    {IDC_DV_PAUSE_UNIT, Text::Ms},
    {IDC_DV_RECORD_UNIT, Text::Ms},
    {IDC_DV_JOG_UNIT, Text::Ms},
    {IDC_DV_INFO_GROUP, Text::Info},
    {IDC_DV_PAUSE_DELAY_LABEL, Text::PauseDelay},
    {IDC_DV_RECORD_DELAY_LABEL, Text::RecordDelay},
    {IDC_DV_JOG_DELAY_LABEL, Text::JogDelay},
    {IDOK, Text::Ok},
    {IDCANCEL, Text::Cancel},
};

// Works on the caller's object through a reference, so that object must outlive the dialog.
class SettingsDialog final : public win::Dialog {
public:
    explicit SettingsDialog(SettingsObject& object) : object_(object) {}

private:
    void OnInit() override {
        // FALSE asks for this window's own copy of the system menu, which may be changed, where
        // TRUE would reset the menu.
        if (HMENU system = GetSystemMenu(Hwnd(), FALSE))
            AppendMenuA(system, MF_STRING, IDM_DV_LOAD_SKIN, "LoadSkin");
        SetTitle(MyLoadString(Text::DvDeviceControlSettings));
        for (const auto& [id, text] : kTexts) SetText(id, MyLoadString(text));
        if (SkinsModule* skins = CreateSkinsModule()) {
            skins->SkinWindow(Hwnd(), 0);
            DestroySkinsModule(skins);
        }
        const TransportSettings& settings = object_.settings;
        SetInt(IDC_DV_PREROLL, settings.prerollFrames);
        SetInt(IDC_DV_PAUSE_DELAY, settings.pauseDelayMs);
        SetInt(IDC_DV_RECORD_DELAY, settings.recordDelayMs);
        SetInt(IDC_DV_JOG_DELAY, settings.jogDelayMs);
        Check(IDC_DV_HARDWARE_SEEK, settings.hardwareSeek);
        // This comes after the delays and the preroll are filled in, so they can be edited with no
        // deck connected.
        if (object_.devices.Count() == 0) {
            SetText(IDC_DV_INFO, MyLoadString(Text::NoDeviceConnected));
            return;
        }
        // The entries follow the order of the device list, so the index of a choice is the port
        // number that OnOk stores.
        for (int i = 0; i < object_.devices.Count(); ++i) {
            AddChoice(IDC_DV_PORT, MyLoadString(Text::DvDevicePrefix) + std::to_string(i));
        }
        // The stored port can lie past the end if fewer devices are connected now: with two
        // devices, port 5 selects 1. The empty list has already returned, so the upper bound is
        // never below 0, as std::clamp requires.
        Choose(IDC_DV_PORT, std::clamp(settings.currentPort, 0, object_.devices.LastIndex()));
        std::string description;
        object_.devices.Describe(Choice(IDC_DV_PORT), description);
        SetText(IDC_DV_INFO, description);
    }

    void OnOk() override {
        const auto preroll = GetInt(IDC_DV_PREROLL);
        // Only the preroll can hold up OK. A value that is unreadable, negative or too long beeps,
        // gets the focus with its whole text selected, and leaves the dialog open with nothing
        // stored.
        if (!preroll || *preroll < 0 || *preroll > kLongestPreroll) {
            MessageBeep(MB_ICONEXCLAMATION);
            SetFocus(Item(IDC_DV_PREROLL));
            Send(IDC_DV_PREROLL, EM_SETSEL, 0, -1);
            return;
        }
        TransportSettings& settings = object_.settings;
        settings.prerollFrames = *preroll;
        // An unreadable delay keeps its old value and does not stop the dialog from closing.
        settings.pauseDelayMs = GetInt(IDC_DV_PAUSE_DELAY).value_or(settings.pauseDelayMs);
        settings.recordDelayMs = GetInt(IDC_DV_RECORD_DELAY).value_or(settings.recordDelayMs);
        settings.jogDelayMs = GetInt(IDC_DV_JOG_DELAY).value_or(settings.jogDelayMs);
        settings.hardwareSeek = IsChecked(IDC_DV_HARDWARE_SEEK);
        // With no devices there is nothing to choose from, so the stored port is kept for when a
        // deck returns.
        if (object_.devices.Count() > 0) settings.currentPort = Choice(IDC_DV_PORT);
        settings.Write();
        End(IDOK);
    }

    SettingsObject& object_;
};

}  // namespace

bool RunSettingsDialog(SettingsObject& object, HWND owner) {
    return SettingsDialog(object).RunModal(MAKEINTRESOURCEA(IDD_DV_TRANSPORT), owner) == IDOK;
}

}  // namespace dvtransport
