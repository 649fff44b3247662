// The preference dialogs whose controls act on each other: Timeline Settings, Trimming and Master Gain.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <tuple>

#include "callback/texts/dialog_words.h"
#include "callback/texts/preference_dialogs.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/dialogs/preference_dialogs_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_list.h"
#include "editor/model/project.h"
#include "editor/model/time_base.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/time_field.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// Reads the drop-frame global at each call, so a form made before GlobalisDropFrame changes keeps
// the old counting. Callers build a new form each time they read or show a time.
TimeFormat Form(bool timecode) {
    return {.timecode = timecode, .dropFrame = GlobalisDropFrame != 0};
}

// A colon makes it timecode in any case.
int ReadTime(const std::string& text, bool asTimecode) {
    return Form(asTimecode || text.find(':') != std::string::npos).Parse(text);
}

// The tuple holds references: copied into saved_ it yields the present values, and assigning
// saved_ to it writes all five globals back. A setting added here needs a matching int in saved_.
auto LiveSettings() {
    return std::tie(GlobalisDropFrame, VideoInSMPTE, PixelsBetweenTimelineLabels,
                    NormalPixelsBetweenTimelineLabels, WidePixelsBetweenTimelineLabels);
}

// Shows every change on the timeline at once; Cancel takes them back.
class TimelineDialog final : public AppDialog {
    static constexpr int kMinSpacing = 10;

    void OnInit() override {
        SetCaptions(Text::TimelineSettingsTitle, {{IDC_TIMELINE_START_LABEL, Text::TimelineStart},
                                                  {IDC_TIMELINE_UNIT_GROUP, Text::LabelTimelineIn},
                                                  {IDC_TIMELINE_FRAMES, Text::Frames},
                                                  {IDC_TIMELINE_TIME, Text::Time},
                                                  {IDC_TIMELINE_DROP_FRAME, Text::DropFrameSetting},
                                                  {IDC_TIMELINE_SPACING_GROUP, Text::PixelsBetweenTicks},
                                                  {IDC_TIMELINE_NORMAL_LABEL, Text::NormalSpacing},
                                                  {IDC_TIMELINE_WIDE_LABEL, Text::WideSpacing}});
        for (const int spin : {IDC_TIMELINE_NORMAL_SPIN, IDC_TIMELINE_WIDE_SPIN}) {
            Send(spin, UDM_SETRANGE32, 0, GetSystemMetrics(SM_CXFULLSCREEN));
        }
        SetInt(IDC_TIMELINE_NORMAL, NormalPixelsBetweenTimelineLabels);
        SetInt(IDC_TIMELINE_WIDE, WidePixelsBetweenTimelineLabels);
        Check(VideoInSMPTE ? IDC_TIMELINE_TIME : IDC_TIMELINE_FRAMES, true);
        ShowStart(TimelineOffset);
    }

    // The box shows unchecked whenever IsDropFrameTimecode() is false, though GlobalisDropFrame
    // keeps its value. The time is written in the form VideoInSMPTE selects now, so a new choice
    // must be stored before the call.
    void ShowStart(int startMs) const {
        Enable(IDC_TIMELINE_DROP_FRAME, IsDropFrameTimecode());
        Check(IDC_TIMELINE_DROP_FRAME, IsDropFrameTimecode() && GlobalisDropFrame);
        SetText(IDC_TIMELINE_START, Form(VideoInSMPTE).Format(startMs));
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_TIMELINE_FRAMES:
            case IDC_TIMELINE_TIME:
            case IDC_TIMELINE_DROP_FRAME: return ChangeTimeForm(command.id == IDC_TIMELINE_DROP_FRAME);
            case IDC_TIMELINE_NORMAL:
            case IDC_TIMELINE_WIDE:
                // Leaving a field runs the same code again, because a wide value that was out of
                // range while being typed is corrected in the field only once the focus is
                // elsewhere.
                if (command.code == EN_CHANGE || command.code == EN_KILLFOCUS) ChangeSpacing();
                return;
        }
    }

    void ChangeTimeForm(bool dropFrameClicked) {
        // Read before the globals change, because the text is still in the old form. After a click
        // on a unit button the buttons no longer tell that form, so the colon in the text decides.
        // A drop-frame click reads the text as timecode.
        const int startMs = ReadTime(GetText(IDC_TIMELINE_START), dropFrameClicked);
        VideoInSMPTE = IsChecked(IDC_TIMELINE_TIME);
        if (dropFrameClicked) GlobalisDropFrame = IsChecked(IDC_TIMELINE_DROP_FRAME);
        RedrawTimeline();
        ShowStart(startMs);
    }

    void ChangeSpacing() {
        // Taken before the assignments below, which overwrite both sides of the comparison.
        const bool wideInUse =
            ZoomLevel == 0 && PixelsBetweenTimelineLabels == WidePixelsBetweenTimelineLabels;
        // Blank text counts as 0 and becomes 10. The ceiling of kMaxPixel - 1 leaves room for a
        // wide spacing at least one larger and keeps the bounds of the next clamp in order. With
        // 80 as normal and 2 typed as wide, wide becomes 81.
        const int normal = std::clamp(GetInt(IDC_TIMELINE_NORMAL).value_or(0), kMinSpacing, kMaxPixel - 1);
        const int typedWide = GetInt(IDC_TIMELINE_WIDE).value_or(0);
        const int wide = std::clamp(typedWide, normal + 1, kMaxPixel);
        NormalPixelsBetweenTimelineLabels = normal;
        WidePixelsBetweenTimelineLabels = wide;
        PixelsBetweenTimelineLabels = wideInUse ? wide : normal;
        // Correcting the field under the caret would turn the "2" of "240" into 81.
        if (wide != typedWide && GetFocus() != Item(IDC_TIMELINE_WIDE)) SetInt(IDC_TIMELINE_WIDE, wide);
        RedrawTimeline();
    }

    // Draws from the globals, so new or restored settings must be stored before the call.
    static void RedrawTimeline() {
        SetZoomLevel(ZoomLevel);
        DrawTimeRuler();
        DrawPositionTimecode(FramesToMs(CursorFrame));
        UpdateItemWindows();
    }

    void OnOk() override {
        const int startMs = ReadTime(GetText(IDC_TIMELINE_START), VideoInSMPTE);
        // Where the earliest item lies on the old timeline, which is the latest start that leaves
        // no item before it: an offset of 3,600,000 and a first item at 5,000 give 3,605,000. The
        // sum is 64-bit so that a large item start cannot overflow it.
        const int64_t latestStart =
            int64_t{TimelineOffset} + std::min(ItemListStart(VideoItems), ItemListStart(AudioItems));
        if (startMs > latestStart) {
            // OK in this message closes the dialog with the offset unchanged; any other answer
            // keeps it open for another start time.
            if (AskMessage(Text::TimelineOffsetTooHigh, MB_OKCANCEL | MB_ICONEXCLAMATION,
                           MyLoadString(Text::TimelinePrefCaption)) != IDOK)
                return;
        } else if (startMs != TimelineOffset) {
            // Rounds to the nearest second, 3,604,600 to 3,605,000, then steps back one second if
            // that passes the first item: with a latest start of 3,604,700 the result is
            // 3,604,000.
            int64_t wholeSecondsMs = (int64_t{startMs} + 500) / 1000 * 1000;
            if (wholeSecondsMs > latestStart) wholeSecondsMs -= 1000;
            ApplyTimelineOffset(TimelineOffset, static_cast<int>(wholeSecondsMs));
        }
        End(IDOK);
    }

    void OnCancel() override {
        // Assigns through the references, and must do so before the redraw. The start time needs
        // no undoing, since only OnOk applies it.
        LiveSettings() = saved_;
        RedrawTimeline();
        End(0);
    }

    // Copied at construction, before OnInit or a control can change a setting. The type is spelled
    // out with plain ints because auto would keep the references and follow every change.
    const std::tuple<int, int, int, int, int> saved_ = LiveSettings();
};

class TrimDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::TrimPrefsTitle, {{IDC_TRIM_AREA_LABEL, Text::TrimAreaLength},
                                           {IDC_TRIM_AREA_FRAMES, Text::Frames},
                                           {IDC_TRIM_AREA_TIME, Text::Time}});
        // Has to come before Length(), which takes its form from these buttons.
        Check(VideoInSMPTE ? IDC_TRIM_AREA_TIME : IDC_TRIM_AREA_FRAMES, true);
        Length().Write(AreaLength);
    }

    // Built anew on each call, so it follows the unit button checked at that moment. The choice
    // stays within the dialog: VideoInSMPTE is not written.
    TimeField Length() const { return {Item(IDC_TRIM_AREA_LENGTH), Form(IsChecked(IDC_TRIM_AREA_TIME))}; }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_TRIM_AREA_FRAMES || command.id == IDC_TRIM_AREA_TIME) Length().Reexpress();
    }

    void OnScroll(int, int code) override { Length().Step(code); }

    void OnOk() override {
        AreaLength = std::clamp(Length().Read(), 0, kOpenEnd);
        End(IDOK);
    }
};

// The scroll bar counts tenths of a dB from -20.
class MasterGainDialog final : public AppDialog {
    static constexpr double kLimitDb = 20;
    // The scroll position of 0 dB; the bar runs from 0 for -20 dB to 400 for +20 dB.
    static constexpr int kUnity = 200;
    static constexpr int kPage = 10;

    void OnInit() override {
        SetCaptions(Text::MasterGainTitle, {{IDC_GAIN_IN_EXPORT, Text::UseMasterGainInExport}});
        Check(IDC_GAIN_IN_EXPORT, UseMasterGainInFileRender);
        Send(IDC_GAIN_SCROLL, SBM_SETRANGE, 0, 2 * kUnity);
        ShowGain();
        ShowPosition();
    }

    // A gain of -3.5 dB gives 165. The cast drops anything finer than a tenth, so 1.27 dB stands
    // at 212, the place of 1.2 dB.
    int Position() const { return kUnity + static_cast<int>(gainDb_ * 10); }
    void ShowPosition() const { Send(IDC_GAIN_SCROLL, SBM_SETPOS, Position(), TRUE); }
    void ShowGain() const { SetText(IDC_GAIN_DB, media::Format("%g", gainDb_)); }

    void OnCommand(const win::Command& command) override {
        if (command.id != IDC_GAIN_DB || command.code != EN_CHANGE) return;
        // Text that is no number, such as a lone minus sign on the way to "-3", keeps the last
        // gain.
        const double typed = media::ParseDouble(GetText(IDC_GAIN_DB)).value_or(gainDb_);
        gainDb_ = std::clamp(typed, -kLimitDb, kLimitDb);
        // The text is rewritten only when a limit was passed, 25 becoming 20. Rewriting it at each
        // keystroke would turn "1.0" into "1" before "1.05" could be finished.
        if (gainDb_ != typed) ShowGain();
        ShowPosition();
    }

    int ScrolledPosition(int code) const {
        SCROLLINFO info{.cbSize = sizeof info, .fMask = SIF_TRACKPOS};
        switch (code) {
            case SB_LINELEFT: return Position() - 1;
            case SB_LINERIGHT: return Position() + 1;
            case SB_PAGELEFT: return Position() - kPage;
            case SB_PAGERIGHT: return Position() + kPage;
            case SB_LEFT: return 0;
            case SB_RIGHT: return 2 * kUnity;
            case SB_THUMBTRACK: GetScrollInfo(Item(IDC_GAIN_SCROLL), SB_CTL, &info); return info.nTrackPos;
            default: return Position();
        }
    }

    void OnScroll(int, int code) override {
        const int position = std::clamp(ScrolledPosition(code), 0, 2 * kUnity);
        // Keeps a typed gain that lies between two tenths: without this, a scroll message that
        // moves nothing would turn 1.27 into 1.2.
        if (position == Position()) return;
        gainDb_ = (position - kUnity) / 10.0;
        // The thumb is not set here: the new text raises EN_CHANGE, and OnCommand then calls
        // ShowPosition.
        ShowGain();
    }

    void OnOk() override {
        MasterGain = gainDb_;
        UseMasterGainInFileRender = IsChecked(IDC_GAIN_IN_EXPORT);
        End(IDOK);
    }

    double gainDb_ = MasterGain;
};

}  // namespace

const DLGPROC TimelineSettingsDlgProc = AppDialog::ProcedureOf<TimelineDialog>;
const DLGPROC TrimPrefDlgProc = AppDialog::ProcedureOf<TrimDialog>;
const DLGPROC MasterGainDlgProc = AppDialog::ProcedureOf<MasterGainDialog>;

}  // namespace corvel
