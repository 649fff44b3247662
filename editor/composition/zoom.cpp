/*
 * Changes the scale, origin and row sizes of the timeline, which are shared settings, and then
 * refreshes the windows that show them. A view is recorded with PushZoomHistory before a change;
 * ZoomUndo and ZoomRedo fetch recorded views and put them back through Restore, which also updates
 * the menu commands.
 */
#include "editor/composition/zoom.h"

#include <algorithm>

#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/zoom_history.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

ZoomHistory history;

// Filled by position, so the order must match the fields of TimelineView.
TimelineView PresentView() {
    return {ZoomLevel, TimeOrigin, MediaWindowHeight, FirstVideoRow, SoundWindowHeight, FirstAudioRow};
}

void EnableHistoryCommands(bool undo, bool redo) {
    EnableCommand(IDM_ZOOM_UNDO, undo);
    EnableCommand(IDM_ZOOM_REDO, redo);
}

void Restore(const std::optional<TimelineView>& view) {
    if (!view) return;
    ZoomLevel = view->zoomLevel;
    TimeOrigin = view->timeOrigin;
    MediaWindowHeight = view->videoRowHeight;
    FirstVideoRow = view->firstVideoRow;
    SoundWindowHeight = view->audioRowHeight;
    FirstAudioRow = view->firstAudioRow;
    RefreshTimeView();
    RefreshRows(VideoSection());
    RefreshRows(AudioSection());
    CheckZoomCommand();
    EnableHistoryCommands(!history.IsAtOldest(), history.CanRedo());
}

bool IsWide() {
    return ZoomLevel == 0 && PixelsBetweenTimelineLabels == WidePixelsBetweenTimelineLabels;
}

}  // namespace

void PushZoomHistory() {
    history.Push(PresentView());
    // Undo is enabled even for a single recorded view, because ZoomUndo first records the changed
    // present view and then steps back. The pushed view is the newest, so there is nothing to
    // redo.
    EnableHistoryCommands(true, false);
}

void ZoomUndo() {
    Restore(history.Undo(PresentView()));
}

void ZoomRedo() {
    Restore(history.Redo());
}

void CheckZoomCommand() {
    CheckOneCommand(IDM_ZOOM_SINGLE_FRAME_WIDE, IDM_ZOOM_3_SECONDS,
                    IsWide() ? IDM_ZOOM_SINGLE_FRAME_WIDE : IDM_ZOOM_SINGLE_FRAME + ZoomLevel);
}

void ZoomStep(bool zoomIn) {
    PushZoomHistory();
    if (zoomIn) {
        ZoomToLevel(ZoomLevel - 1, ZoomLevel == 0);
    } else {
        // Zooming out of the wide form of level 0 first goes to its normal form, unless both
        // spacings are equal and that step would show no change.
        ZoomToLevel(IsWide() && WidePixelsBetweenTimelineLabels != NormalPixelsBetweenTimelineLabels
                        ? 0
                        : ZoomLevel + 1);
    }
}

void ZoomToLevel(int level, bool wide) {
    // Taken before the scale changes, as the old middle is what must stay centred.
    const int middle = ZoomOnCursor ? CursorFrame : TimeOrigin + FramesAcrossRuler() / 2;
    PixelsBetweenTimelineLabels = wide ? WidePixelsBetweenTimelineLabels : NormalPixelsBetweenTimelineLabels;
    SetZoomLevel(level);
    CenterViewOn(middle);
    CheckZoomCommand();
    RefreshTimeView();
}

void ZoomToSpan(int fromMs, int toMs, bool wholeLabels) {
    SetZoomLevel(ZoomLevelToFit(std::abs(toMs - fromMs), wholeLabels));
    CenterViewOn(MsToFrames((fromMs + toMs) / 2));
    RefreshTimeView();
}

void ZoomToRows(Section& section, int firstRow, int lastRow) {
    if (!section.IsShown()) return;
    const int height = std::max<int>(section.ClientSize().cy, 1);
    section.firstRow = firstRow;
    // Rows 2 to 4 in a height of 300 get 100 each. The section's height is applied last, so it
    // wins over kMinRowHeight in a very low section.
    section.rowHeight =
        std::min(std::max(height / std::max(lastRow - firstRow + 1, 1), kMinRowHeight), height);
    RefreshRows(section);
}

}  // namespace corvel
