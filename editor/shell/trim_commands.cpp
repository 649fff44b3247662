// The commands that nudge the current item or one of its edges by a frame, and those of the Trim page.
#include "editor/shell/trim_commands.h"

#include "editor/bins/monitors/preview.h"
#include "editor/composition/edit_operations.h"
#include "editor/composition/time_ruler.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/edit_modes.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Shows the frame just inside an edge of the item: the clip's own, or the composition's at that time.
void ShowEdge(ItemStruct* item, Edge edge, bool clipAlone) {
    // An item's end is the first moment after it, so the last visible frame starts one frame
    // earlier: at 1960 for a length of 2000 with 40 ms frames.
    const int offsetMs = edge == Edge::In ? 0 : item->Length() - FramesToMs(1);
    if (PreviewWhileTrim && clipAlone) {
        PreviewItemAlone(item, item->In + offsetMs, ScrubA_V);
    } else if (PreviewWhileTrim) {
        PreviewAtPosition(item->Start + offsetMs, ScrubA_V, win::IsKeyDown(VK_CONTROL));
    }
    // Done even when previews while trimming are off. A bin item has no place on the timeline, so
    // the cursor stays put for it.
    if (item->OnComposition) DrawPositionCursor(item->Start + offsetMs);
    RefreshFloaterPage(item);
}

void NudgeEdge(Edge edge, int frames) {
    ItemStruct* item = CurrentItem;
    if (!item || item->Source->IsBin()) return;
    const TrimOptions options{.slip = item->EdgeMode == TrimMode::Slip,
                              .ripple = RippleNow(),
                              .refuseOverlap = (DisplaceWhileDrag != 0) == win::IsKeyDown(VK_MENU)};
    ItemStruct* earlier = nullptr;
    ItemStruct* later = nullptr;
    // Rolls the cut between two selected neighbours only if the nudged edge is the one they share:
    // the In of the later item or the Out of the earlier. Ripple and slip rule it out, and the
    // edge is then trimmed on its own.
    const bool rolls = !options.ripple && !options.slip && GetSelectedEditPair(item, &earlier, &later) &&
                       item == (edge == Edge::In ? later : earlier);
    // Must come before the edit so that undo holds the old state; ForgetUnchangedEdit follows for
    // a nudge that had no effect.
    PushTrimUndo(item);
    if (rolls) {
        RollEdit(earlier, later, frames * FramesToMs(1));
    } else {
        TrimLinkedItem(item, edge, frames * FramesToMs(1), options);
    }
    ForgetUnchangedEdit();
    ShowEdge(item, edge, item->Source->IsMedia());
}

void NudgeItem(Edge edge, int frames) {
    ItemStruct* item = CurrentCompositionItem();
    if (!item) return;
    const bool byStart = edge == Edge::In;
    // Counts in whole frames, so an item that lies off the frame grid is brought onto it: frame 25
    // nudged by 1 goes to 26, or 1040 ms with 40 ms frames.
    const int startMs = FramesToMs(MsToFrames(item->Start) + frames);
    if (startMs < 0) return;

    // A ripple makes room only on the side that lies away from the edge being moved.
    const bool makesRoom = RippleNow() && byStart == (frames > 0);
    const ItemList& list = CompositionListOf(item);
    // Without a ripple to make room, a nudge into another item in the row is dropped before any
    // undo entry is made.
    if (!makesRoom && FindCollidingItem(item, item->Row, startMs, startMs + item->Length(), list)) return;

    PushMoveUndo(nullptr, item);
    // The target is a start or an end time, as byStart tells; the end is rounded to frames by
    // itself and not derived from startMs.
    MoveLinkedItem(item, byStart ? startMs : FramesToMs(MsToFrames(item->End()) + frames), byStart,
                   RippleNow());
    ForgetUnchangedEdit();
    // Shows the composition and not the clip alone, since the move changed the item's place and
    // not its content.
    ShowEdge(item, edge, false);
}

// In the order in which Tab visits them.
struct TrimField {
    int control;
    UINT focusCommand;
};
// Serves both ways: FocusTrimField looks up a control by its command, NextTrimFieldCommand a
// command by its control. A field missing here can be reached by neither.
constexpr TrimField kTrimFields[] = {
    {IDC_TRIM_SOURCE_IN, IDM_FOCUS_SOURCE_IN},         {IDC_TRIM_SOURCE_OUT, IDM_FOCUS_SOURCE_OUT},
    {IDC_TRIM_SOURCE_LENGTH, IDM_FOCUS_SOURCE_LENGTH}, {IDC_TRIM_RESULT_IN, IDM_FOCUS_RESULT_IN},
    {IDC_TRIM_RESULT_OUT, IDM_FOCUS_RESULT_OUT},
};

void FocusTrimField(UINT id) {
    if (!CurrentItem || !TrimPageWindow) return;
    for (const TrimField& field : kTrimFields) {
        if (field.focusCommand != id) continue;
        const HWND edit = GetDlgItem(TrimPageWindow, field.control);
        SetFocus(edit);
        // Selects the whole text, so that typing replaces the old time.
        SendMessageA(edit, EM_SETSEL, 0, -1);
    }
}

void ForwardToTrimPage(UINT id) {
    if (TrimPageWindow) win::SendCommand(TrimPageWindow, id);
}

}  // namespace

UINT NextTrimFieldCommand(HWND window) {
    // The null test matters: GetDlgItem gives null for a control that does not exist, and a null
    // window would match it.
    if (!TrimPageWindow || !window) return 0;
    for (size_t i = 0; i < std::size(kTrimFields); ++i) {
        if (window == GetDlgItem(TrimPageWindow, kTrimFields[i].control)) {
            // The remainder leads from the last field back to the first: index 4 gives 5 % 5 = 0,
            // the source In.
            return kTrimFields[(i + 1) % std::size(kTrimFields)].focusCommand;
        }
    }
    return 0;
}

// Nudges, marks and the split stop playback first because they edit; moving the focus does not.
// The focus ranges follow the order of the ids, which is why the result Out comes before the
// result In.
CommandGroup TrimCommands() {
    static const CommandEntry commands[] = {
        {IDM_IN_POINT_EARLIER, kStopFirst, [] { NudgeEdge(Edge::In, -1); }},
        {IDM_IN_POINT_LATER, kStopFirst, [] { NudgeEdge(Edge::In, 1); }},
        {IDM_OUT_POINT_EARLIER, kStopFirst, [] { NudgeEdge(Edge::Out, -1); }},
        {IDM_OUT_POINT_LATER, kStopFirst, [] { NudgeEdge(Edge::Out, 1); }},
        {IDM_START_EARLIER, kStopFirst, [] { NudgeItem(Edge::In, -1); }},
        {IDM_START_LATER, kStopFirst, [] { NudgeItem(Edge::In, 1); }},
        {IDM_END_EARLIER, kStopFirst, [] { NudgeItem(Edge::Out, -1); }},
        {IDM_END_LATER, kStopFirst, [] { NudgeItem(Edge::Out, 1); }},
        {{IDM_FOCUS_RESULT_OUT, IDM_FOCUS_RESULT_IN}, kKeepPlaying, FocusTrimField},
        {{IDM_FOCUS_SOURCE_IN, IDM_FOCUS_SOURCE_LENGTH}, kKeepPlaying, FocusTrimField},
        {{IDM_MARK_IN, IDM_MARK_OUT}, kStopFirst, ForwardToTrimPage},
        {IDM_SPLIT, kStopFirst, ForwardToTrimPage},
    };
    return commands;
}

}  // namespace corvel
