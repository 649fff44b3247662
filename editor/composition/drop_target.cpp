/*
 * Turns the messages of a bin drag into ghosts over the video and audio sections, and a drop into
 * new items. Each move goes to DragOver, which plans a place for the dragged load and shows it;
 * the drop then uses that place without planning again. The two are linked by shownPlace, which is
 * set when ghosts go up and emptied by ClearDropGhosts. A move over anything but a suitable
 * section clears it, so a drop there inserts nothing.
 */
#include "editor/composition/drop_target.h"

#include <algorithm>

#include "editor/bins/bin_window.h"
#include "editor/bins/drag_drop.h"
#include "editor/composition/drop_plan.h"
#include "editor/composition/feedback.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/sections.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/engine/playback.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

std::optional<DropPlace> shownPlace;

// Taken afresh at each message, so that no item is remembered across a command.
DropLoad DraggedLoad() {
    const BinWindowRecord* bin = DragSourceBin();
    return DropLoad(ItemsInMode(SelectedItems, bin ? bin->view.sortMode : SortMode::None));
}

// Null over any other window, and for a dragged bin.
Section* TargetSection(HWND window) {
    if (!DraggedItem || DraggedItem->Source->IsBin()) return nullptr;
    for (Section* section : {&VideoSection(), &AudioSection()}) {
        if (section->IsShown() && (window == section->window || IsChild(section->window, window)))
            return section;
    }
    return nullptr;
}

void ShowGhost(Section& section, int row, const DropPlace& place) {
    const int endMs = place.timeMs + place.lengthMs;
    // The tested span ends a quarter frame early, so that an item beginning right where the ghost
    // ends is no collision.
    const bool collides =
        FindCollidingItem(nullptr, row, place.timeMs, endMs - QuarterFrame(), section.items);
    RowPushPreview(section, collides ? row : kNoRowPush);
    const int left = std::max(TimeToPixel(place.timeMs), -kMaxPixel);
    // The inner max keeps the upper bound from falling below the lower one, as std::clamp
    // requires. The ghost is at least one pixel wide: with left at kMaxPixel + 10, both bounds are
    // left + 1.
    const int right = std::clamp(TimeToPixel(endMs), left + 1, std::max(left + 1, kMaxPixel));
    ShowOverlay(section, Overlay::Ghost,
                {left, section.RowTop(row), right, section.RowTop(row) + section.rowHeight});
}

void DragOver(const Section& section, POINT point) {
    const DropLoad load = DraggedLoad();
    if (!(section.video ? load.hasVideo : load.hasAudio)) {
        ShowStatusHelp(section.video ? Help::NoAudioInVideoSection : Help::NoVideoInAudioSection);
        return ClearDropGhosts();
    }
    ScreenToClient(section.window, &point);
    // Aims one frame's width to the left of the pointer, but never left of pixel 0.
    const int timeMs = TickTimeAt(std::max<int>(point.x - DurationToPixels(FramesToMs(1)), 0));
    const std::optional<DropPlace> place = PlanDrop(load, DraggedItem->Source->Kind, section.video, timeMs,
                                                    section.RowAt(point.y), DragKeys::Now());
    // A refused place keeps the last good ghost, and the user learns why this one is not taken.
    ShowStatusHelp(place ? Help::None : Help::PlaceTaken);
    // Only a changed place is drawn and previewed. Since shownPlace outlives a refusal, a drop on
    // a taken spot lands where the last ghost still stands.
    if (!place || place == shownPlace) return;
    shownPlace = place;
    // The ghosts depend on the load and not on the section under the pointer, so a load with
    // picture and sound shows one in each.
    if (load.hasVideo) ShowGhost(VideoSection(), place->videoRow, *place);
    if (load.hasAudio) ShowGhost(AudioSection(), place->audioRow, *place);
    DrawPositionCursor(place->timeMs);
    if (PreviewWhileDragItem) PreviewComposition(place->timeMs);
}

void OnDragMove() {
    const POINT point = BinDragPointer();
    const HWND window = AppWindowAt(point);
    if (const Section* section = TargetSection(window)) {
        DragOver(*section, point);
    } else {
        ShowStatusHelp(Help::None);
        ClearDropGhosts();
    }
    TrackDragOverBins(window);
    RedrawWindow(CompositionWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void OnDrop() {
    const HWND window = AppWindowAt(BinDragPointer());
    // Copied first, because ClearDropGhosts resets shownPlace.
    const std::optional<DropPlace> place = shownPlace;
    ClearDropGhosts();
    // A bin row has the first claim on the drop; the timeline is considered only when none takes
    // it.
    if (DropOnBinRow(window) || !place || !TargetSection(window)) return;

    ItemStruct* item = DropItems(DraggedLoad(), *place);
    UpdateItemWindows();
    if (item) {
        if (PreviewWhileDragItem) PreviewComposition(place->timeMs);
        SelectItem(CompositionListOf(item), item);
        if (ChangeParamsOnDrop && item->Source->IsEffectOrTransition() && item->EffectNumber != 0)
            OpenItem(item);
    }
    SetActiveWindow(CompositionWindow);
}

}  // namespace

bool HandleBinDrag(const win::Message& message) {
    if (message.wParam != kBinDragMagic) return false;
    if (message.id == DragBeginMessage()) {
        StopPlayback();
        ClearDropGhosts();
    } else if (message.id == DragMoveMessage()) {
        OnDragMove();
    } else if (message.id == DragDroppedMessage()) {
        OnDrop();
    } else {
        return false;
    }
    return true;
}

void ClearDropGhosts() {
    // Emptying shownPlace here makes repeated calls, such as those at each move outside the
    // sections, do nothing.
    if (!std::exchange(shownPlace, std::nullopt)) return;
    for (Section* section : {&VideoSection(), &AudioSection()}) {
        ShowOverlay(*section, Overlay::Ghost, {});
        RowPushPreview(*section, kNoRowPush);
    }
}

}  // namespace corvel
