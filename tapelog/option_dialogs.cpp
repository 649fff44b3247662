/*
 * Runs two modal dialogs that edit the settings of the current Job: the options with the choice of
 * deck, and the delays of the capture card. Controls are filled when a dialog opens and read back
 * when it closes or, for the options, also before a deck setup; the Run functions then write the
 * ini file. Changing the deck closes the old one, loads and queries the new module, opens it under
 * the deck lock and starts a new log. Two shared flags record an open device dialog, and the
 * options refuse to close while either is set.
 */
#include "tapelog/option_dialogs.h"

#include "callback/include/texts.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/preference_dialogs.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "libs/win/module.h"
#include "tapelog/clip_pane.h"
#include "tapelog/deck_link.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job.h"
#include "tapelog/tape_window.h"
#include "tapelog/tapelog_resources.h"

namespace tape {
namespace {

constexpr UINT kOutOfRangeBox = MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND;
// The largest delays CardDialog::OnOk takes without a question. The limits themselves are allowed:
// a subframe delay of 1000 passes, 1001 asks.
constexpr int kLongestQueueDelay = 500;
constexpr int kLongestSubframeDelayMs = 1000;

// Neither the deck's own dialog nor the capture card's may open over the other.
bool DeckDialogOpen = false;
// While this is set, SetupDeck does nothing and the options dialog does not close, so it has to be
// cleared on every way out of the card dialog.
bool CardDialogOpen = false;

// The name depends on the user and on the device name held in interfaceInfo at the time of the
// call. Call it after the deck has been exchanged, or the path is still that of the old deck.
std::string LogPath() {
    return win::ModuleFolder(win::ThisModule()) +
           ClipLog::FileName(win::UserName(),
                             std::string(media::FieldText(Job->deck->interfaceInfo.DeviceName)));
}

// The log of the old deck is closed with the list, and the new deck's begins empty.
void RestartLog() {
    TapeJob& job = *Job;
    // Both entries have to be written before Close, while the log still belongs to the old deck.
    job.log.Write(LogReason::Settings, job.rows, FrameRate);
    job.log.Write(LogReason::Close, job.rows, FrameRate);
    job.log.Close();
    job.log.Open(LogPath());
}

void DeckUnusable() {
    TapeJob& job = *Job;
    job.deckUnavailable = true;
    // Set on failure too, so a deck that would not open leaves the job as ready for commands as
    // one that did.
    job.commandReady = true;
    job.deck->CheckSpeedNames();
}

class OptionsDialog final : public win::Dialog {
    void OnInit() override {
        TapeJob& job = *Job;
        const bool batch = job.batch;
        SetTitle(MyLoadString(batch ? Text::TapeBatchOptionsTitle : Text::TapePrintOptionsTitle));
        SetText(kDeckLabel, MyLoadString(Text::TapeDeck));
        SetText(kSetupDeckButton, MyLoadString(Text::TapeSetupDeck));
        SetText(kSetupCardButton, MyLoadString(Text::TapeSetupCaptureCard));
        SetText(kLeadGroup, MyLoadString(Text::TapeLead));
        SetText(kNotifyGroup, MyLoadString(Text::TapeNotify));
        SetText(kLeadInLabel, MyLoadString(Text::TapeLeadIn));
        SetText(kLeadOutLabel, MyLoadString(Text::TapeLeadOut));
        SetText(kFramesLabel, MyLoadString(Text::LengthInFrames));
        SetText(kFramesLabel2, MyLoadString(Text::LengthInFrames));
        SetText(kDroppedFramesBox, MyLoadString(Text::TapeOnDroppedFrames));
        SetText(kMaxFramesLabel, MyLoadString(Text::TapeMaxFrames));
        SetText(kAudioClippingBox, MyLoadString(Text::TapeOnAudioClipping));
        SetText(kOptionsClose, MyLoadString(Text::Close));
        if (job.skins) job.skins->ApplySkin(Hwnd(), "");

        const DeckLink& deck = *job.deck;
        const std::string_view openId = media::FieldText(deck.interfaceInfo.DeviceID);
        // Names are added in the order of deck.plugins, because Selected uses the list index
        // directly as an index into that vector. Skipping or sorting entries here would open the
        // wrong deck.
        for (size_t i = 0; i < deck.plugins.size(); ++i) {
            AddChoice(kDeckList, deck.plugins[i].name);
            if (deck.plugins[i].id == openId) chosen_ = static_cast<int>(i);
        }
        Choose(kDeckList, chosen_);
        const TapeSettings& settings = job.settings;
        Check(kAudioClippingBox, settings.notifyAudioClipping);
        Check(kDroppedFramesBox, settings.notifyDroppedFrames);
        // The stop-at-end box is used for print jobs only and the two leads for batch jobs only.
        // ReadControls makes the same split, and the two must stay in step.
        if (!batch) Check(kStopAtEndBox, settings.stopRecordingAtEnd);
        if (batch) {
            SetText(kLeadInField, std::to_string(settings.leadIn));
            SetText(kLeadOutField, std::to_string(settings.leadOut));
        }
        SetText(kMaxFramesField, settings.maxFrames);
    }

    void ReadControls() {
        TapeJob& job = *Job;
        TapeSettings& settings = job.settings;
        if (!job.batch) settings.stopRecordingAtEnd = IsChecked(kStopAtEndBox);
        settings.notifyAudioClipping = IsChecked(kAudioClippingBox);
        settings.notifyDroppedFrames = IsChecked(kDroppedFramesBox);
        if (job.batch) {
            ReadLead(kLeadInField, settings.leadIn, 0);
            ReadLead(kLeadOutField, settings.leadOut, 5);
        }
        // Kept as text and cut to 16 characters; RunOptionsDialog derives the frame count from it
        // afterwards.
        settings.maxFrames = GetText(kMaxFramesField).substr(0, 16);
    }

    // An empty field takes the given default, 0 frames for the lead-in and 5 for the lead-out, and
    // the main window's field is updated to match. Text that is no number leaves the old value,
    // and -3 becomes 0.
    void ReadLead(int id, int& value, int empty) {
        if (GetText(id).empty()) {
            value = empty;
            ShowLeadField(id == kLeadInField, empty);
        } else if (const auto typed = GetInt(id)) {
            value = std::max(*typed, 0);
        }
    }

    // The pointer leads into deck.plugins and holds only as long as that vector is unchanged.
    // Without a valid choice the answer is null, which both callers check.
    const DeckPlugin* Selected() const {
        const int index = Choice(kDeckList);
        const auto& plugins = Job->deck->plugins;
        return index >= 0 && index < static_cast<int>(plugins.size()) ? &plugins[index] : nullptr;
    }

    // Opens the selected deck in place of the open one. False when it offers none.
    bool Reopen(const DeckPlugin& plugin) {
        // The old deck has to be closed before Use switches to the other module. If Query then
        // fails, the old deck stays closed and the job is marked as having no usable deck.
        DeckLink& deck = *Job->deck;
        deck.Request(kDeckClose);
        deck.Use(plugin.path);
        if (!deck.Query()) {
            ShowTapeMessage(Text::TapeDeckInaccessible);
            DeckUnusable();
            return false;
        }
        return true;
    }

    void OpenSelected() {
        DeckLink& deck = *Job->deck;
        // The order matters and the first failure ends the chain: settings are loaded before the
        // deck opens, and its info is read once it is open. Callers reach this only after Reopen
        // has succeeded.
        if (deck.LoadSettings() && deck.Open() && deck.ReadInfo()) {
            MarkDeckAvailable();
            EnableFromCapabilities();
        } else {
            DeckUnusable();
        }
        Job->commandReady = true;
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case kOptionsClose: return Close();
            case kSetupDeckButton: return SetupDeck();
            case kSetupCardButton:
                if (DeckDialogOpen || CardDialogOpen) return;
                // Set before the dialog runs, so that commands arriving while it is up find it;
                // RunCaptureCardDialog clears it.
                CardDialogOpen = true;
                RunCaptureCardDialog(Job->timecodeDisplay);
                return;
        }
    }

    void OnOk() override { Close(); }
    // Cancel keeps the changes just as OK does; this dialog has no way out that discards them.
    void OnCancel() override { Close(); }

    void Close() {
        if (DeckDialogOpen || CardDialogOpen) {
            ShowTapeMessage(Text::TapeDeviceDialogOpen);
            return;
        }
        ReadControls();
        TapeJob& job = *Job;
        DeckLink& deck = *job.deck;
        {
            // The inner block releases the deck lock before the dialog ends.
            const win::ScopedLock lock(deck.deckLock);
            const DeckPlugin* plugin = Selected();
            // An unchanged choice leaves the open deck alone, so closing the dialog does not
            // interrupt it.
            if (plugin && Choice(kDeckList) != chosen_) {
                // Written before Reopen, while the log and the deck still belong together.
                job.log.Write(LogReason::Settings, job.rows, FrameRate);
                if (Reopen(*plugin)) {
                    OpenSelected();
                    job.settings.model = plugin->id;
                    RestartLog();
                    if (deck.Capabilities() & DeckControl::kShuttle) ResetShuttle();
                }
            }
        }
        DeckDialogOpen = false;
        // RunOptionsDialog saves only on a result of 1, and this is the one place that gives it.
        End(1);
    }

    void SetupDeck() {
        TapeJob& job = *Job;
        DeckLink& deck = *job.deck;
        // Held until the function returns, through the deck's own dialog as well, so other threads
        // that take this lock wait until the deck is open with its new settings.
        const win::ScopedLock lock(deck.deckLock);
        if (DeckDialogOpen || CardDialogOpen) return;
        const DeckPlugin* plugin = Selected();
        if (!plugin) return;
        DeckDialogOpen = true;
        ReadControls();
        job.commandReady = true;
        if (!Reopen(*plugin)) {
            // Each return after the flag is set must clear it, or the options could no longer be
            // closed.
            DeckDialogOpen = false;
            return;
        }
        OpenSelected();
        deck.Request(kDeckSettings);
        job.commandReady = true;
        // The deck's dialog handed back new settings: the deck opens again with them, from the same module.
        deck.Request(kDeckCloseQuickly);
        // Unlike OpenSelected, this second opening skips LoadSettings and takes what the deck's
        // dialog left in deck.settings. Data and size go over as a pair, before Open.
        deck.open.Settings = deck.settings.Settings;
        deck.open.SettingsSize = deck.settings.SettingsSize;
        if (deck.Open() && deck.ReadInfo()) {
            MarkDeckAvailable();
            EnableFromCapabilities();
        } else {
            DeckUnusable();
        }
        job.commandReady = true;
        if (deck.Capabilities() & DeckControl::kShuttle) ResetShuttle();
        job.settings.model = plugin->id;
        chosen_ = Choice(kDeckList);
        DeckDialogOpen = false;
        RestartLog();
    }

    // List index of the deck in use, or -1 if no plugin has its id. SetupDeck updates it after
    // opening a deck; otherwise Close would see a changed choice and open the same deck again.
    int chosen_ = -1;
};

// The batch and print templates share control ids but not their meaning: kAudioOnlyDelayLabel
// names the audio-only delay in one and the queue delay in the other, and kUnitLabel3 is a unit or
// a heading. Check both branches before changing a text or an id.
class CardDialog final : public win::Dialog {
    void OnInit() override {
        const bool batch = Job->batch;
        const Delays& delays = Job->settings.delays;
        if (batch) {
            SetTitle(MyLoadString(Text::TapeBatchCardTitle));
            SetText(kCardHeading, MyLoadString(Text::TapeBatchCardSettings));
            SetText(kRecordDelayLabel, MyLoadString(Text::TapeRecordDelay));
            for (const int id : {kUnitLabel1, kUnitLabel2, kUnitLabel3})
                SetText(id, MyLoadString(Text::TapeMilliseconds));
            SetText(kAudioDelayLabel, MyLoadString(Text::TapeAudioRecordDelay));
            SetText(kAudioOnlyDelayLabel, MyLoadString(Text::TapeAudioOnlyDelay));
            SetInt(kRecordDelayField, delays.recordCaptureMs);
            SetInt(kAudioDelayField, delays.audioRecordCaptureMs);
            SetInt(kAudioOnlyDelayField, delays.audioOnlyRecordCaptureMs);
            SetInt(kBoardDelayField, delays.boardCapture);
        } else {
            SetTitle(MyLoadString(Text::TapePrintCardTitle));
            SetText(kUnitLabel3, MyLoadString(Text::TapePrintCardSettings));
            SetText(kAudioOnlyDelayLabel, MyLoadString(Text::TapeQueueDelay));
            SetText(kPlayDelayLabel, MyLoadString(Text::TapePlayDelay));
            SetText(kUnitLabel1, MyLoadString(Text::TapeMilliseconds));
            SetInt(kQueueDelayField, delays.queuePrint);
            SetInt(kPlayDelayField, delays.playPrintMs);
            SetInt(kBoardDelayField, delays.boardPrint);
        }
        SetText(kStandardLabel, MyLoadString(Text::TapeVideoStandard));
        SetText(kBoardDelayLabel, MyLoadString(Text::TapeBoardDelay));
        SetText(kFramesLabel, MyLoadString(Text::LengthInFrames));
        SetText(kFramesLabel2, MyLoadString(Text::LengthInFrames));
        SetText(IDOK, MyLoadString(Text::Close));
        SetText(kStandardField, FrameRate == 25 ? "PAL" : "NTSC");
        if (Job->skins) Job->skins->ApplySkin(Hwnd(), "");
    }

    // A field without a number keeps the old delay, with no default as in ReadLead; a negative
    // number becomes 0.
    void Read(int id, int& value) {
        if (const auto typed = GetInt(id)) value = std::max(*typed, 0);
    }

    void OnOk() override {
        TapeJob& job = *Job;
        Delays& delays = job.settings.delays;
        if (job.batch) {
            Read(kRecordDelayField, delays.recordCaptureMs);
            Read(kAudioDelayField, delays.audioRecordCaptureMs);
            Read(kAudioOnlyDelayField, delays.audioOnlyRecordCaptureMs);
            Read(kBoardDelayField, delays.boardCapture);
            // The job works with boardDelay, so it is refreshed here from the delay of its own
            // kind and the change counts at once.
            job.boardDelay = delays.boardCapture;
        } else {
            Read(kQueueDelayField, delays.queuePrint);
            Read(kPlayDelayField, delays.playPrintMs);
            Read(kBoardDelayField, delays.boardPrint);
            job.boardDelay = delays.boardPrint;
        }
        CardDialogOpen = false;
        const int subframe = job.batch ? delays.recordCaptureMs : delays.playPrintMs;
        if (delays.queuePrint <= kLongestQueueDelay && subframe <= kLongestSubframeDelayMs) return End(0);
        // The delays are already stored by now, so the answer decides only whether the dialog
        // stays open. In a print job with a play delay of 1200, Yes closes it and No leaves it
        // open for another value; a batch job closes either way.
        const int answer =
            MyMessageBox(Text::TapeValueOutOfRange, MyLoadString(Text::TapeBatchCaption), "", kOutOfRangeBox);
        if (job.batch || answer == IDYES) End(0);
    }

    // Cancel stores the delays too and asks the same question about large ones.
    void OnCancel() override { OnOk(); }
};

}  // namespace

int RunOptionsDialog(HWND owner) {
    TapeJob& job = *Job;
    OptionsDialog dialog;
    const INT_PTR result = dialog.RunModal(job.batch ? kBatchOptionsDialog : kPrintOptionsDialog, owner);
    if (result == 1) {
        TapeSettings& settings = job.settings;
        // Taken from the device id the deck link reports, not from the list, so the saved model is
        // that of the deck actually described there.
        settings.model = std::string(media::FieldText(job.deck->interfaceInfo.DeviceID));
        const Ini ini = OpenIni();
        // A print job never reads the lead fields, so it leaves the stored leads untouched.
        if (job.batch) {
            ini->SetInt(kSection, "LeadIn", settings.leadIn);
            ini->SetInt(kSection, "LeadOut", settings.leadOut);
        }
        SaveNotifications(*ini, settings);
        // Worked out again on each save, since the limit is typed as text and its frame count
        // depends on the frame rate and on drop-frame display.
        settings.maxClipFrames = MaxClipFrames(settings.maxFrames, FrameRate, job.dropFrameDisplay != 0);
    }
    return 1;
}

int RunCaptureCardDialog(HWND owner) {
    TapeJob& job = *Job;
    CardDialog dialog;
    dialog.RunModal(job.batch ? kBatchCardDialog : kPrintCardDialog, owner);
    // Also covers a dialog that ended without passing through OnOk, for example because it could
    // not be created.
    CardDialogOpen = false;
    const Ini ini = OpenIni();
    job.batch ? SaveCaptureDelays(*ini, job.settings.delays) : SavePrintDelays(*ini, job.settings.delays);
    return 0;
}

}  // namespace tape
