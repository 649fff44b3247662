// The preference dialogs that are plain forms: nothing changes before OK.
#include "callback/texts/preference_dialogs.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "callback/include/ini.h"
#include "editor/base/program.h"
#include "editor/dialogs/preference_dialogs_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/playlists.h"
#include "editor/model/item.h"
#include "editor/model/item_list.h"
#include "editor/model/source.h"
#include "editor/resources/commands.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "pluginhost/include/playing.h"

namespace corvel {
namespace {

// The top of each spin control's range, and the largest crop that NarrowImageDialog stores.
constexpr int kSpinLimit = 32000;

// Each Bind shows a variable in a control and has OK read it back.
class FormDialog : public AppDialog {
protected:
    // Pairs a radio button's control id with the value its variable takes when that button is
    // checked.
    struct Radio {
        int id;
        int value;
    };

    // The stored function keeps a reference to the variable and a pointer to this dialog, so the
    // variable must outlive the dialog, and the dialog must not be copied or moved once something
    // is bound.
    void BindCheck(int id, int& flag) {
        Check(id, flag);
        stores_.push_back([this, id, &flag] { flag = IsChecked(id); });
    }

    // Changes its own bit and leaves the others, so several boxes can share one variable. With
    // bits at 5 and a box for bit 4, unchecking it stores 1; checking a box for bit 2 instead
    // stores 7.
    void BindBit(int id, int& bits, int bit) {
        Check(id, bits & bit);
        stores_.push_back([this, id, &bits, bit] { bits = IsChecked(id) ? bits | bit : bits & ~bit; });
    }

    // An editable drop-down list takes `suggestions`.
    void BindNumber(int id, int& number, std::initializer_list<int> suggestions = {}) {
        for (const int each : suggestions) AddChoice(id, std::to_string(each));
        SetInt(id, number);
        // A blank field or one that holds no number stores 0. The number is not held to a range,
        // so a caller that needs limits has to apply them after the stores have run.
        stores_.push_back([this, id, &number] { number = GetInt(id).value_or(0); });
    }

    // The range binds the arrows of the spin control; the number typed in the field is read back
    // by BindNumber without a clamp.
    void BindSpin(int id, int spin, int& number, std::initializer_list<int> suggestions = {}) {
        Send(spin, UDM_SETRANGE32, 0, kSpinLimit);
        BindNumber(id, number, suggestions);
    }

    // A value that no radio stands for survives, unless the user checks one.
    void BindRadios(int& value, std::initializer_list<Radio> radios) {
        for (const Radio radio : radios) {
            Check(radio.id, value == radio.value);
            // Each button adds a store of its own, and those left unchecked write nothing. The
            // Radio is captured by value because the initializer list is gone by the time OK runs
            // the store.
            stores_.push_back([this, radio, &value] {
                if (IsChecked(radio.id)) value = radio.value;
            });
        }
    }

    // Only whenOn is read back. The two buttons must form one group, so that checking whenOff
    // clears whenOn and stores 0.
    void BindEither(int& flag, int whenOn, int whenOff) {
        BindCheck(whenOn, flag);
        Check(whenOff, !flag);
    }

    // Runs after the bound variables have been stored.
    virtual void OnAccepted() {}

private:
    // Final, so that a derived dialog cannot skip the stores; it adds its own work in OnAccepted.
    // End comes last because OnAccepted may still read controls and use the window as a parent.
    void OnOk() final {
        for (const auto& store : stores_) store();
        OnAccepted();
        End(IDOK);
    }

    // Filled by the Bind calls during OnInit and run in the same order by OnOk alone, so leaving
    // the dialog any other way changes no bound variable.
    std::vector<std::function<void()>> stores_;
};

class DragDropDialog final : public FormDialog {
    void OnInit() override {
        SetCaptions(Text::DragDropPrefsTitle, {{IDC_DROP_DISPLACE, Text::DisplaceItems},
                                               {IDC_DROP_CROSSFADE, Text::AddAudioCrossfades},
                                               {IDC_DROP_TRANSITION_LABEL, Text::DefaultTransitionLength},
                                               {IDC_DROP_TRANSITION_UNIT, Text::LengthInFrames},
                                               {IDC_DROP_EFFECT_LABEL, Text::DefaultEffectLength},
                                               {IDC_DROP_EFFECT_UNIT, Text::LengthInFrames},
                                               {IDC_DROP_STILL_LABEL, Text::DefaultSingleFrameRepeat},
                                               {IDC_DROP_STILL_UNIT, Text::LengthInFrames},
                                               {IDC_DROP_QUICK_GROUP, Text::QuickDropTransitions},
                                               {IDC_DROP_AT_END, Text::AddToEnd},
                                               {IDC_DROP_AT_BEGINNING, Text::AddToBeginning},
                                               {IDC_DROP_FILM_STYLE, Text::FilmStyle},
                                               {IDC_DROP_VIDEO_STYLE, Text::VideoStyle}});
        BindCheck(IDC_DROP_DISPLACE, DisplaceWhileDrag);
        BindCheck(IDC_DROP_CROSSFADE, AddAudioTransWithVideo);
        // These three lengths are counted in frames, as the unit labels beside the fields say, and
        // are stored without conversion.
        BindSpin(IDC_DROP_TRANSITION, IDC_DROP_TRANSITION_SPIN, DefaultTransLength);
        BindSpin(IDC_DROP_EFFECT, IDC_DROP_EFFECT_SPIN, DefaultEffectLength);
        BindSpin(IDC_DROP_STILL, IDC_DROP_STILL_SPIN, DefaultSingleFrameLength);
        // Each of these two flags is shown by a pair of buttons, and the first id of the pair
        // stands for a flag that is set.
        BindEither(AddTansAtEnd, IDC_DROP_AT_END, IDC_DROP_AT_BEGINNING);
        BindEither(AddTransFilmStyle, IDC_DROP_FILM_STYLE, IDC_DROP_VIDEO_STYLE);
    }
};

class SnapDialog final : public FormDialog {
    void OnInit() override {
        SetCaptions(Text::SnapPrefsTitle, {{IDC_SNAP_VIDEO_GROUP, Text::SnapVideoItems},
                                           {IDC_SNAP_VIDEO_TO_AUDIO, Text::VideoSnapsToAudio},
                                           {IDC_SNAP_VIDEO_TO_VIDEO, Text::VideoSnapsToVideo},
                                           {IDC_SNAP_VIDEO_TO_MARKERS, Text::VideoSnapsToMarkers},
                                           {IDC_SNAP_AUDIO_GROUP, Text::SnapAudioItems},
                                           {IDC_SNAP_AUDIO_TO_VIDEO, Text::AudioSnapsToVideo},
                                           {IDC_SNAP_AUDIO_TO_AUDIO, Text::AudioSnapsToAudio},
                                           {IDC_SNAP_AUDIO_TO_MARKERS, Text::AudioSnapsToMarkers},
                                           {IDC_SNAP_TRIM_LABEL, Text::TrimSnapStrength},
                                           {IDC_SNAP_TRIM_KEY_LABEL, Text::WithSKey},
                                           {IDC_SNAP_MOVE_LABEL, Text::DragSnapStrength},
                                           {IDC_SNAP_MOVE_KEY_LABEL, Text::WithSKey}});
        // Six boxes share two variables: the first three each hold one bit of SnapToVideoPref, the
        // last three the same bits of SnapToAudioPref. Bits without a box here pass through OK
        // unchanged.
        BindBit(IDC_SNAP_VIDEO_TO_VIDEO, SnapToVideoPref, kSnapToVideoItems);
        BindBit(IDC_SNAP_VIDEO_TO_AUDIO, SnapToVideoPref, kSnapToAudioItems);
        BindBit(IDC_SNAP_VIDEO_TO_MARKERS, SnapToVideoPref, kSnapToMarkers);
        BindBit(IDC_SNAP_AUDIO_TO_VIDEO, SnapToAudioPref, kSnapToVideoItems);
        BindBit(IDC_SNAP_AUDIO_TO_AUDIO, SnapToAudioPref, kSnapToAudioItems);
        BindBit(IDC_SNAP_AUDIO_TO_MARKERS, SnapToAudioPref, kSnapToMarkers);
        // With auto the braces become a std::initializer_list<int>, the type BindNumber takes, so
        // one set serves all four lists. They are suggestions only: another strength can be typed
        // and is stored as it stands.
        const auto strengths = {1, 5, 50, 1000};
        BindNumber(IDC_SNAP_TRIM, SnapToTrimStrength, strengths);
        BindNumber(IDC_SNAP_TRIM_KEY, SnapToTrimStrengthwSHIFT, strengths);
        BindNumber(IDC_SNAP_MOVE, SnapToMoveStrength, strengths);
        BindNumber(IDC_SNAP_MOVE_KEY, SnapToMoveStrengthwSHIFT, strengths);
    }
};

// Edits the crop of one item and gives the result to the selected items as well. The fields are
// bound to the dialog's own two numbers, not to the item, so that OnAccepted can limit them before
// an item gets them.
class NarrowImageDialog final : public FormDialog {
public:
    explicit NarrowImageDialog(ItemStruct& item)
        : item_(item), vertical_(item.CropV), horizontal_(item.CropH) {}

private:
    void OnInit() override {
        SetCaptions(Text::NarrowImageTitle, {{IDC_CROP_VERTICAL_LABEL, Text::CropTopAndBottom},
                                             {IDC_CROP_HORIZONTAL_LABEL, Text::CropLeftAndRight}});
        BindSpin(IDC_CROP_VERTICAL, IDC_CROP_VERTICAL_SPIN, vertical_, {1, 2, 3, 10});
        BindSpin(IDC_CROP_HORIZONTAL, IDC_CROP_HORIZONTAL_SPIN, horizontal_, {10, 24, 26, 30});
    }

    // The item the dialog was opened for is cropped whether or not it is selected; if it is
    // selected too, it just receives the same values twice. Other selected items are passed over
    // when they have no source or their source has no image format.
    void OnAccepted() override {
        Crop(item_);
        for (ItemStruct* item : SelectedItems) {
            if (item->Source && item->Source->FirstImageFormat()) Crop(*item);
        }
    }

    // Limits what was typed past the spin range: -5 becomes 0 and 40000 becomes 32000. The members
    // keep the typed numbers, so each item gets the same result.
    void Crop(ItemStruct& item) const {
        item.CropV = std::clamp(vertical_, 0, kSpinLimit);
        item.CropH = std::clamp(horizontal_, 0, kSpinLimit);
    }

    // A reference to the caller's item, which has to exist until the dialog has ended.
    ItemStruct& item_;
    int vertical_, horizontal_;
};

class MiscDialog final : public FormDialog {
    void OnInit() override {
        SetCaptions(Text::MiscPrefsTitle, {{IDC_MISC_STARTUP_GROUP, Text::StartupWorkfile},
                                           {IDC_MISC_LAST_PROJECT, Text::LastSavedWorkfile},
                                           {IDC_MISC_ASK_FOR_PROJECT, Text::AskForWorkfile},
                                           {IDC_MISC_NO_PROJECT, Text::NoWorkfile},
                                           {IDC_MISC_ZOOM_GROUP, Text::ZoomBehavior},
                                           {IDC_MISC_ZOOM_ON_CURSOR, Text::CenterOnCursor},
                                           {IDC_MISC_ZOOM_ON_CENTER, Text::MaintainTimelineCenter},
                                           {IDC_MISC_LOGIN, Text::AskForLogin},
                                           {IDC_MISC_STOP_ON_PEAK, Text::StopOnAudioPeak},
                                           {IDC_MISC_FIND_PARTNER, Text::SearchForAttachedMedia},
                                           {IDC_MISC_SETUP_ON_DROP, Text::ChangeParametersOnDrop},
                                           {IDC_MISC_ADD_EXPORT, Text::AddExportToBin},
                                           {IDC_MISC_AUTOSAVE_LABEL, Text::AutosaveMinutes}});
        // BindRadios would leave all three buttons unchecked for a value that none of them stands
        // for. Turning such a value into kLoadNoProject first means that one button is always
        // checked on opening.
        if (LoadLastProject != kLoadLastProject && LoadLastProject != kAskForProject)
            LoadLastProject = kLoadNoProject;
        BindRadios(LoadLastProject, {{IDC_MISC_LAST_PROJECT, kLoadLastProject},
                                     {IDC_MISC_ASK_FOR_PROJECT, kAskForProject},
                                     {IDC_MISC_NO_PROJECT, kLoadNoProject}});
        BindEither(ZoomOnCursor, IDC_MISC_ZOOM_ON_CURSOR, IDC_MISC_ZOOM_ON_CENTER);
        BindCheck(IDC_MISC_LOGIN, AskForLoginName);
        BindCheck(IDC_MISC_STOP_ON_PEAK, NotifyOfAudioPeak);
        BindCheck(IDC_MISC_FIND_PARTNER, AutoSerchForAVPair);
        BindCheck(IDC_MISC_SETUP_ON_DROP, ChangeParamsOnDrop);
        BindCheck(IDC_MISC_ADD_EXPORT, AddRenderBack_to_LIB);
        // Shown but not bound: OnAccepted reads this field, because a new interval has to be
        // limited and the timer set along with it.
        SetInt(IDC_MISC_AUTOSAVE, AutoSaveOn);
    }

    void OnAccepted() override {
        // A blank or unreadable field gives the default interval, not 0, since 0 would switch
        // autosaving off.
        RestartAutoSave(GetInt(IDC_MISC_AUTOSAVE).value_or(kDefaultAutoSaveMinutes));
        OpenIni()->SetInt("COMPOSITION", "AskForLoginName", AskForLoginName);
        // The stores have already run, so this is the user's new choice. The login dialog opens on
        // top of this one, which still exists because End has not been called yet.
        if (AskForLoginName) {
            AppDialogBox(AppInstance, "LOGINNAME", Hwnd(), LoginNameDlgProc);
        } else {
            LoginName.clear();
        }
    }

    // An interval of 0 means no autosaving, and a negative number ends up there too through the
    // clamp.
    static void RestartAutoSave(int minutes) {
        AutoSaveOn = std::clamp(minutes, 0, kMaxAutoSaveMinutes);
        if (AutoSaveOn) {
            // Setting a timer with an id already in use on the window replaces it, so the wait
            // starts afresh on each OK, even with the interval unchanged. Five minutes give
            // 300,000 milliseconds.
            SetTimer(MainWindow, IDT_AUTOSAVE, AutoSaveOn * 60'000, nullptr);
        } else {
            KillTimer(MainWindow, IDT_AUTOSAVE);
        }
    }
};

class ScrubDialog final : public FormDialog {
    // The two preview places are bits, and both together form the third choice. The dialog binds
    // them as radios with whole values because the user picks exactly one.
    static constexpr int kBoth = kPreviewOnScreen | kPreviewOnMonitor;
    static constexpr int kSizeFactors[] = {1, 2, 4, 8};

    void OnInit() override {
        SetCaptions(Text::ScrubPrefsTitle, {{IDC_SCRUB_BLIP, Text::BlipScrubAudio},
                                            {IDC_SCRUB_WHILE_DRAGGING, Text::ScrubWhileDragging},
                                            {IDC_SCRUB_SIZE_GROUP, Text::PreviewRenderingSize},
                                            {IDC_SCRUB_SIZE_LABEL, Text::NormalScrubbing},
                                            {IDC_SCRUB_SIZE_UNIT, Text::OutputResolution},
                                            {IDC_SCRUB_CTRL_SIZE_LABEL, Text::WithCtrlKey},
                                            {IDC_SCRUB_CTRL_SIZE_UNIT, Text::OutputResolution},
                                            {IDC_SCRUB_REAL_TIME_GROUP, Text::ScrubRealTimeTo},
                                            {IDC_SCRUB_REAL_TIME_SCREEN, Text::ScreenOnly},
                                            {IDC_SCRUB_REAL_TIME_MONITOR, Text::ExternalMonitorOnly},
                                            {IDC_SCRUB_REAL_TIME_BOTH, Text::ScreenAndMonitor},
                                            {IDC_SCRUB_RENDERED_GROUP, Text::ScrubNonRealTimeTo},
                                            {IDC_SCRUB_RENDERED_SCREEN, Text::ScreenOnly},
                                            {IDC_SCRUB_RENDERED_MONITOR, Text::ExternalMonitorOnly},
                                            {IDC_SCRUB_RENDERED_BOTH, Text::ScreenAndMonitor},
                                            {IDC_SCRUB_TRIM_GROUP, Text::TrimPreviewTo},
                                            {IDC_SCRUB_TRIM_NOTHING, Text::PreviewNothing},
                                            {IDC_SCRUB_TRIM_SCREEN, Text::ScreenOnly},
                                            {IDC_SCRUB_TRIM_MONITOR, Text::ExternalMonitorOnly},
                                            {IDC_SCRUB_TRIM_BOTH, Text::ScreenAndMonitor}});
        BindCheck(IDC_SCRUB_BLIP, BlipScrub);
        BindCheck(IDC_SCRUB_WHILE_DRAGGING, PreviewWhileDragItem);
        // Neither this group nor the next has a button for 0, so a variable holding 0 opens with
        // no button checked and keeps its value unless the user picks one. The trim group does
        // offer 0.
        BindRadios(ScrubRealTimeAreas, {{IDC_SCRUB_REAL_TIME_SCREEN, kPreviewOnScreen},
                                        {IDC_SCRUB_REAL_TIME_MONITOR, kPreviewOnMonitor},
                                        {IDC_SCRUB_REAL_TIME_BOTH, kBoth}});
        BindRadios(ScrubNONRealTimeAreas, {{IDC_SCRUB_RENDERED_SCREEN, kPreviewOnScreen},
                                           {IDC_SCRUB_RENDERED_MONITOR, kPreviewOnMonitor},
                                           {IDC_SCRUB_RENDERED_BOTH, kBoth}});
        BindRadios(PreviewWhileTrim, {{IDC_SCRUB_TRIM_NOTHING, 0},
                                      {IDC_SCRUB_TRIM_SCREEN, kPreviewOnScreen},
                                      {IDC_SCRUB_TRIM_MONITOR, kPreviewOnMonitor},
                                      {IDC_SCRUB_TRIM_BOTH, kBoth}});

        // Depends on the quality in use when the dialog opens; it is not looked up again while the
        // dialog is open.
        const bool hasMonitor = VideoPlaylistFlags[CurrentQuality] & DisplayCapability::kExternalMonitor;
        // Without an external monitor both lists show 1 / 1, and since OnAccepted reads the lists,
        // that is also what OK stores.
        ShowSize(IDC_SCRUB_SIZE, hasMonitor ? ScrubImageSizeFactor : 1);
        ShowSize(IDC_SCRUB_CTRL_SIZE, hasMonitor ? CTRLScrubImageSizeFactor : 1);
        Enable(IDC_SCRUB_BLIP, !AudioPlaylistFlag);
        // The trim buttons for nothing and for the screen are left out, as they need no external
        // monitor. Disabling a button does not clear its check, so the stored choice outlasts an
        // OK given without a monitor.
        for (const int id :
             {IDC_SCRUB_SIZE, IDC_SCRUB_CTRL_SIZE, IDC_SCRUB_REAL_TIME_SCREEN, IDC_SCRUB_REAL_TIME_MONITOR,
              IDC_SCRUB_REAL_TIME_BOTH, IDC_SCRUB_RENDERED_SCREEN, IDC_SCRUB_RENDERED_MONITOR,
              IDC_SCRUB_RENDERED_BOTH, IDC_SCRUB_TRIM_MONITOR, IDC_SCRUB_TRIM_BOTH}) {
            Enable(id, hasMonitor);
        }
    }

    // The search stops before the last factor, so a miss returns the last position and the list
    // always has a valid choice: 4 is found at index 2, while 3 falls through to index 3 and shows
    // 1 / 8.
    void ShowSize(int list, int factor) const {
        // The factor travels with each entry as its data, so OnAccepted gets the number back
        // without parsing the text.
        for (const int each : kSizeFactors) AddChoice(list, "1 / " + std::to_string(each), each);
        // Any other factor shows as the last.
        Choose(list,
               static_cast<int>(std::find(kSizeFactors, std::end(kSizeFactors) - 1, factor) - kSizeFactors));
    }

    void OnAccepted() override {
        // ChoiceData returns the factor attached in ShowSize, not the entry's index, so
        // kSizeFactors can be reordered or extended without a change here.
        ScrubImageSizeFactor = static_cast<int>(ChoiceData(IDC_SCRUB_SIZE));
        CTRLScrubImageSizeFactor = static_cast<int>(ChoiceData(IDC_SCRUB_CTRL_SIZE));
    }
};

}  // namespace

const DLGPROC MiscPrefDlgProc = AppDialog::ProcedureOf<MiscDialog>;
const DLGPROC ScrubSettingsDlgProc = AppDialog::ProcedureOf<ScrubDialog>;

// Each call runs a new dialog object, so the bindings are made afresh from the present values. The
// temporary lives until the full expression ends, and so for as long as Run takes.
int OpenDragDropPrefsDialog(HWND parent) {
    return DragDropDialog().Run("DRAG_DROP_PREF", parent);
}

int OpenSnapPrefsDialog(HWND parent) {
    return SnapDialog().Run("SNAPTOPREF", parent);
}

// Returns 0 without opening a window when there is no item.
int OpenNarrowImageDialog(HWND parent, ItemStruct* item) {
    return item ? NarrowImageDialog(*item).Run("NARROWIMAGESIZE", parent) : 0;
}

}  // namespace corvel
