// The dialogs that list, add and change markers.
#include <algorithm>

#include "callback/texts/dialog_words.h"
#include "callback/texts/timeline.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/resource.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/time_dialog.h"
#include "editor/composition/time_ruler.h"
#include "editor/model/edit_state.h"
#include "editor/model/markers.h"
#include "editor/model/project.h"
#include "editor/settings/messages.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// The limit is applied twice: to typing, through the edit control, and again when OK is pressed.
constexpr int kLongestNotes = 99;

// Edits the caller's marker through a reference, but writes to it only on OK, so a cancelled
// dialog leaves it as it was. Both callers pass a local marker and update the list themselves
// afterwards.
class MarkerDialog final : public TimeDialog {
public:
    MarkerDialog(TextId title, MarkerStruct& marker) : title_(title), marker_(marker) {}

private:
    TimeField Position() const { return PositionField(IDC_MARKER_POSITION); }

    void OnInit() override {
        SetCaptions(title_, {{IDC_MARKER_POSITION_LABEL, Text::MarkerLocation},
                             {IDC_MARKER_NOTES_LABEL, Text::MarkerNotes}});
        Send(IDC_MARKER_NOTES, EM_LIMITTEXT, kLongestNotes);
        SetText(IDC_MARKER_NOTES, marker_.Text);
        Position().Write(marker_.Time);
    }

    void OnFormChanged() override { Position().Reexpress(); }
    void OnScroll(int, int code) override { Position().Step(code); }

    void OnOk() override {
        // The cut repeats the limit because EM_LIMITTEXT restrains only what the user enters, not
        // text placed there by the program, so longer notes can still be in the field.
        marker_ = {GetText(IDC_MARKER_NOTES).substr(0, kLongestNotes), Position().Read()};
        End(IDOK);
    }

    const TextId title_;
    MarkerStruct& marker_;
};

// The interval starts at 0, and confirming that adds nothing, because AddPeriodicMarkers ignores
// intervals of one frame or less.
class PeriodicMarkersDialog final : public TimeDialog {
    TimeField Interval() const { return LengthField(IDC_PERIODIC_INTERVAL); }

    void OnInit() override {
        SetCaptions(Text::PeriodicMarkersCaption, {{IDC_PERIODIC_LABEL, Text::TimeBetweenMarkers}});
        Interval().Write(0);
    }

    void OnFormChanged() override { Interval().Reexpress(); }
    void OnScroll(int, int code) override { Interval().Step(code); }

    void OnOk() override {
        AddPeriodicMarkers(SelectionStart, SelectionEnd, Interval().Read());
        InvalidateTimeRuler();
        End(IDOK);
    }
};

// A line of the list box and its marker share one index. The methods rely on this, so whatever
// changes Markers must refill the list before the next command.
class EditMarkersDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::EditMarkersCaption, {{IDOK, Text::Close},
                                               {IDC_MARKERS_MODIFY, Text::MarkerModify},
                                               {IDC_MARKERS_GOTO, Text::MarkerGoto},
                                               {IDC_MARKERS_DELETE, Text::MarkerDelete},
                                               {IDC_MARKERS_ADD, Text::MarkerAdd},
                                               {IDC_MARKERS_DELETE_ALL, Text::MarkerDeleteAll}});
        // The list box measures tab stops in dialog units, not pixels.
        constexpr int kTabStops[] = {24, 88};
        Send(IDC_MARKERS_LIST, LB_SETTABSTOPS, std::size(kTabStops), reinterpret_cast<LPARAM>(kTabStops));
        FillMarkerList(0);
    }

    INT_PTR OnMessage(const win::Message& message) override {
        // These values are fixed by WM_VKEYTOITEM: -2 tells the list box that the key is dealt
        // with, -1 asks for its usual response, which keeps the arrow keys working.
        constexpr INT_PTR kKeyHandled = -2;
        constexpr INT_PTR kKeyLeftToList = -1;
        if (message.id != WM_VKEYTOITEM) return AppDialog::OnMessage(message);
        if (LOWORD(message.wParam) != VK_DELETE) return kKeyLeftToList;
        DeleteSelected();
        return kKeyHandled;
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_MARKERS_LIST:
                if (command.code == LBN_DBLCLK) Modify();
                break;
            case IDC_MARKERS_MODIFY: Modify(); break;
            case IDC_MARKERS_GOTO:
                if (Chosen() >= 0) GotoPosition(MsToFrames(Markers[Chosen()].Time));
                break;
            case IDC_MARKERS_ADD: Add(); break;
            case IDC_MARKERS_DELETE: DeleteSelected(); break;
            case IDC_MARKERS_DELETE_ALL: DeleteAll(); break;
        }
    }

    // A line that does not exist gives LB_ERR, which is negative, so it counts as not selected.
    bool IsSelected(int line) const { return Send(IDC_MARKERS_LIST, LB_GETSEL, line) > 0; }

    // The marker with the caret, when it is selected too; else -1.
    int Chosen() const {
        // The caret can rest on a line that is not selected. The range check also covers an empty
        // list and an error result.
        const int line = static_cast<int>(Send(IDC_MARKERS_LIST, LB_GETCARETINDEX));
        return line >= 0 && line < std::ssize(Markers) && IsSelected(line) ? line : -1;
    }

    // Rebuilds every line, which also clears the selection, then selects the given line; a
    // negative index selects none. The ruler is repainted here, so callers that changed Markers
    // need not do it.
    void FillMarkerList(int selected) const {
        Send(IDC_MARKERS_LIST, LB_RESETCONTENT);
        for (int i = 0; i < std::ssize(Markers); ++i) {
            const std::string numberAndTime =
                media::Format("%-5i\t%s", i, FormatPosition(Markers[i].Time).c_str());
            // The padding counts the tab as one character: a 5-character number, the tab and an
            // 11-character time make 17, so 4 spaces follow.
            const std::string line =
                media::Format("%-21s\t%s", numberAndTime.c_str(), Markers[i].Text.c_str());
            Send(IDC_MARKERS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        if (selected >= 0) {
            Send(IDC_MARKERS_LIST, LB_SETSEL, TRUE, selected);
            Send(IDC_MARKERS_LIST, LB_SETCARETINDEX, selected);
        }
        InvalidateTimeRuler();
    }

    void Modify() const {
        // A new time can give the marker another index, so the returned one is selected. It is -1
        // after Cancel or without a chosen marker, and the list then stays untouched.
        if (const int line = ModifyMarker(Hwnd(), Chosen()); line >= 0) FillMarkerList(line);
    }

    void Add() const {
        MarkerStruct marker;
        if (MarkerDialog(Text::AddMarkerCaption, marker).Run("MODIFYMARKER", Hwnd()) != IDOK) return;
        AddMarker(Markers, marker.Time, marker.Text);
        // Asks from one millisecond past the new time, so that the marker just added lies before
        // that point and gets selected.
        FillMarkerList(PreviousMarker(Markers, marker.Time + 1));
    }

    void DeleteSelected() const {
        if (Chosen() < 0) return;
        for (int line = static_cast<int>(Markers.size()) - 1; line >= 0; --line) {
            if (IsSelected(line)) RemoveMarker(Markers, line);
        }
        FillMarkerList(0);
    }

    void DeleteAll() const {
        if (AskMessage(Text::RemoveAllMarkers, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
        // Must come before the clear, which would make the list look empty. Clearing an empty list
        // does not mark the project as modified.
        ProjectModified = ProjectModified || !Markers.empty();
        Markers.clear();
        FillMarkerList(-1);
    }
};

}  // namespace

// The interval is converted to whole frames first, and the end is exclusive. At 25 frames per
// second, 2000 to 5000 with an interval of 1000 gives markers at 2000, 3000 and 4000.
void AddPeriodicMarkers(int fromMs, int toMs, int intervalMs) {
    const int frames = MsToFrames(intervalMs);
    if (frames <= 1) return;
    const int halfMs = FramesToMs(1) / 2;
    for (int i = 0; fromMs + FramesToMs(i * frames) < std::min(toMs, kOpenEnd); ++i) {
        // Each time is computed from the index rather than from the previous marker, so rounding
        // to milliseconds does not add up.
        const int timeMs = fromMs + FramesToMs(i * frames);
        // A marker already within half a frame of this time takes its place; at 25 frames per
        // second that is 20 ms either way.
        if (NearestMarkerInRange(Markers, timeMs - halfMs, timeMs + halfMs) < 0)
            AddMarker(Markers, timeMs, "");
    }
}

void RunEditMarkersDialog(HWND owner) {
    EditMarkersDialog().Run("EDITMARKERS", owner);
}

void RunPeriodicMarkersDialog(HWND owner) {
    PeriodicMarkersDialog().Run("PERMARKERS", owner);
}

// Returns the marker's index after the change, or -1 when the index is out of range or the user
// cancels.
int ModifyMarker(HWND owner, int index) {
    if (index < 0 || index >= std::ssize(Markers)) return -1;
    MarkerStruct marker = Markers[index];
    if (MarkerDialog(Text::ModifyMarkerCaption, marker).Run("MODIFYMARKER", owner) != IDOK) return -1;
    // The text is set before the move, while the index still refers to this marker.
    Markers[index].Text = marker.Text;
    InvalidateTimeRuler();
    return MoveMarker(Markers, index, marker.Time);
}

}  // namespace corvel
