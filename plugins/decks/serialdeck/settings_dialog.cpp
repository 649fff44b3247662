/*
 * Shows the deck options as a modal dialog and carries the choices back into the caller's
 * settings. OnInit fills the controls from the settings and the model's record; OnOk alone writes
 * them back, so Cancel leaves the settings as they were. A changed port is applied to an open deck
 * at once, while the dialog is still up. RunSettingsDialog picks the dialog template and writes
 * the settings file only after OK.
 */
#include "plugins/decks/serialdeck/settings_dialog.h"

#include <cstdio>

#include "callback/include/editor_link.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/preference_dialogs.h"
#include "callback/texts/tape.h"
#include "libs/win/dialog.h"
#include "plugins/decks/serialdeck/deck_messages.h"
#include "plugins/decks/serialdeck/resource.h"

namespace serialdeck {
namespace {

constexpr std::pair<int, TextId> kTexts[] = {
    {IDC_DECK_DEVICES_GROUP, Text::Devices},
    {IDC_DECK_MODEL_LABEL, Text::TapeDeck},
    {IDC_DECK_PORT_LABEL, Text::ComPort},
    {IDC_DECK_SEARCH_GROUP, Text::SearchMode},
    {IDC_DECK_EDIT_DELAY_LABEL, Text::EditDelay},
    {IDC_DECK_MACHINE_SEEK, Text::MachineSeek},
    {IDC_DECK_SOFTWARE_SEEK, Text::SoftwareSeek},
    {IDC_DECK_TIMECODE_GROUP, Text::TimeCode},
    {IDC_DECK_LTC, Text::Ltc},
    {IDC_DECK_VITC, Text::Vitc},
    {IDC_DECK_CTL, Text::Ctl},
    {IDC_DECK_SUBFRAME_UNIT, Text::TapeMilliseconds},
    {IDC_DECK_NEGATIVE_TIME, Text::AllowNegativeTime},
    {IDC_DECK_SUBFRAME_LABEL, Text::SubframeEditDelay},
    {IDOK, Text::Ok},
    {IDCANCEL, Text::Cancel},
};
// The position in this array is the value of the LTC setting: 0, 1 or 2. OnInit and OnOk both rely
// on this order.
constexpr int kTimecodeRadios[] = {IDC_DECK_LTC, IDC_DECK_VITC, IDC_DECK_CTL};

class SettingsDialog final : public win::Dialog {
public:
    SettingsDialog(const std::string& model, const DeckModelRecord& record, SerialDeckSettings& settings,
                   SerialDeck* deck)
        : model_(model), record_(record), settings_(settings), deck_(deck) {}

    // A record's SearchMode of 2 leaves the choice to the user; 0 fixes machine seek and other
    // values software seek. It also selects the template, so radio buttons are touched only when
    // this is true.
    bool ChoosesSearch() const { return record_.SearchMode == 2; }

private:
    void OnInit() override {
        SetTitle(MyLoadString(Text::DeviceOptions));
        for (const auto& [id, text] : kTexts) SetText(id, MyLoadString(text));
        if (SkinsModule* skins = CreateSkinsModule()) {
            skins->SkinWindow(Hwnd(), 0);
            DestroySkinsModule(skins);
        }
        AddChoice(IDC_DECK_MODEL, model_);
        Choose(IDC_DECK_MODEL, 0);
        // Entries start at 0 without gaps, so the list index is the delay in frames and is stored
        // as such. The second space after a single digit makes up for the missing one.
        for (int delay = 0; delay <= kLongestEditDelay; ++delay) {
            char text[16];
            std::snprintf(text, sizeof text, delay < 10 ? "%d  frames" : "%d frames", delay);
            AddChoice(IDC_DECK_EDIT_DELAY, text);
        }
        Choose(IDC_DECK_EDIT_DELAY, settings_.EditDelay);
        // The index is one below the port number: a ComPort of 0 selects "COM 1".
        for (int port = 1; port <= 4; ++port) AddChoice(IDC_DECK_PORT, "COM " + std::to_string(port));
        Choose(IDC_DECK_PORT, settings_.ComPort);
        if (ChoosesSearch()) {
            CheckRadioButton(Hwnd(), IDC_DECK_MACHINE_SEEK, IDC_DECK_SOFTWARE_SEEK,
                             settings_.Seek ? IDC_DECK_SOFTWARE_SEEK : IDC_DECK_MACHINE_SEEK);
        } else {
            SetText(IDC_DECK_SEEK_LABEL, record_.SearchMode == 0 ? "Machine Seek" : "Software Seek");
        }
        // The clamp keeps a value outside 0 to 2, as a settings file might hold, from indexing
        // past the array.
        CheckRadioButton(Hwnd(), IDC_DECK_LTC, IDC_DECK_CTL,
                         kTimecodeRadios[std::clamp(settings_.LTC, 0, 2)]);
        Check(IDC_DECK_NEGATIVE_TIME, settings_.NegTime != 0);
        SetInt(IDC_DECK_SUBFRAME, settings_.SubframeEditDelay);
        SetInt(IDC_DECK_PREROLL, settings_.SubframePlayDelay);
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_DECK_MODEL && command.code == CBN_SELCHANGE) {
            CheckRadioButton(Hwnd(), IDC_DECK_LTC, IDC_DECK_CTL, IDC_DECK_LTC);
        }
    }

    void OnOk() override {
        for (int i = 0; i < 3; ++i) {
            if (IsChecked(kTimecodeRadios[i])) settings_.LTC = i;
        }
        settings_.NegTime = IsChecked(IDC_DECK_NEGATIVE_TIME);
        // With nothing selected the index is negative, which becomes 0 here.
        settings_.EditDelay = std::max(Choice(IDC_DECK_EDIT_DELAY), 0);
        if (ChoosesSearch()) settings_.Seek = IsChecked(IDC_DECK_MACHINE_SEEK) ? 0 : 1;
        const int port = std::max(Choice(IDC_DECK_PORT), 0);
        // An unchanged port leaves the running connection alone. The new port is kept even when
        // Reconnect fails: the user gets a message and the dialog still closes with OK.
        if (port != settings_.ComPort) {
            settings_.ComPort = port;
            if (deck_ && !deck_->Reconnect(port)) ShowDeckMessage(Text::NoSerialPort);
        }
        // A field without a readable number keeps the old delay; a negative one becomes 0.
        if (const auto delay = GetInt(IDC_DECK_SUBFRAME)) settings_.SubframeEditDelay = std::max(*delay, 0);
        End(IDOK);
    }

    // References into the caller's data, valid because the dialog lives only within
    // RunSettingsDialog.
    const std::string& model_;
    const DeckModelRecord& record_;
    SerialDeckSettings& settings_;
    SerialDeck* deck_;
};

}  // namespace

bool RunSettingsDialog(const std::string& model, const DeckModelRecord& record, SerialDeckSettings& settings,
                       SerialDeck* deck) {
    SettingsDialog dialog(model, record, settings, deck);
    if (dialog.RunModal(dialog.ChoosesSearch() ? "PrintOptions" : "CAPTUREOPTIONS", nullptr) != IDOK)
        return false;
    WriteSettings(model, settings);
    return true;
}

}  // namespace serialdeck
