/*
 * Applies a trim or a move to an item and its partner in steps, changing their times and rows
 * directly. Hold records where an item stood and lifts it, and Finish uses those records to put
 * things back, restack and refresh. A ripple batch is opened by the first rippling step and stays
 * open until Finish has refreshed the playlists. TrimDrag pushes its undo record when constructed,
 * MoveDrag only when a step really leaves the old place. MoveDrag::Finish wraps the one in
 * ItemDrag, so it has to be called on the MoveDrag itself.
 */
#include "editor/composition/item_drag.h"

#include <algorithm>

#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_view.h"
#include "editor/engine/playlists.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

// The reach grows with the zoom step: with 2 frames of 40 ms per step and a strength of 3 it is
// 240 ms. Zoom level 0 and strengths of 0 or less switch snapping off.
int SnapReachMs(int strength) {
    return ZoomLevel == 0 ? 0 : FramesToMs(FramesPerStep) * std::max(strength, 0);
}

// Moves timeMs to the nearest edge or marker within reach. True when that is an item's end.
bool SnapTime(int& timeMs, int reachMs, bool video, const ItemStruct* dragged, int direction) {
    return reachMs > 0 && FindSnapPoint(timeMs - reachMs, timeMs + reachMs, timeMs, dragged, VideoItems,
                                        AudioItems, direction, video ? SnapToVideoPref : SnapToAudioPref);
}

}  // namespace

// Reads the keyboard at the moment of the call. The gestures ask again for their steps, so a key
// pressed or let go in mid-drag counts from the next step on.
DragKeys DragKeys::Now() {
    return {.shift = IsKeyDown(VK_SHIFT),
            .ripple = RippleNow(),
            .secondSnap = IsKeyDown('S'),
            .avoidOverlaps = (DisplaceWhileDrag != 0) == IsKeyDown(VK_MENU)};
}

int MoveSnapReachMs(bool secondSnap) {
    return SnapReachMs(secondSnap ? SnapToMoveStrengthwSHIFT : SnapToMoveStrength);
}

int SnapStart(int timeMs, int reachMs, bool video, const ItemStruct* dragged, int direction) {
    // An item's end lies 1 ms before the place where the next can start: snapping to an end at
    // 1999 makes the start 2000.
    if (SnapTime(timeMs, reachMs, video, dragged, direction)) ++timeMs;
    return SnapToFrame(std::max(timeMs, 0));
}

// Step calls this each time; an item already lifted is skipped, so its record keeps the times and
// row from before the drag. The item goes in ahead of its partner, and MoveDrag relies on that
// order when it reads held_.front() and held_.back().
void ItemDrag::Hold(ItemStruct* item) {
    for (ItemStruct* each : {item, item->Partner}) {
        if (!each || IsLifted(each)) continue;
        held_.push_back({each, ItemTimes::Of(each), each->Row});
        LiftItem(each);
    }
}

void ItemDrag::Finish() {
    // Emptying held_ first means that a second Finish has no items left to work on.
    const std::vector<Held> held = std::exchange(held_, {});
    PutLiftedItemsBack();
    // The order matters from here on. Restacking needs the items back in their lists and may
    // change their rows, which RefreshPlaylists compares with the old ones. RefreshPlaylists also
    // looks at ripples_, so the batch may only be closed after it.
    for (const Held& each : held) RestackIfColliding(each.item);
    for (const Held& each : held) RefreshPlaylists(each);
    ripples_.reset();
    RowPushPreview(VideoSection(), kNoRowPush);
    RowPushPreview(AudioSection(), kNoRowPush);
    UpdateItemWindows();
    for (const Held& each : held) RepaintItem(each.item);
    ForgetUnchangedEdit();
}

TrimDrag::TrimDrag(ItemStruct* item, Edge edge) : ItemDrag(item), edge_(edge) {
    PushTrimUndo(item);
}

// Dragging the edge between the two items of the selected edit pair rolls both: the later one with
// an out edge, the earlier one with an in edge. Null means a plain trim, as it does in ripple and
// slip mode.
ItemStruct* TrimDrag::RollNeighbour(const DragKeys& keys) const {
    ItemStruct* earlier = nullptr;
    ItemStruct* later = nullptr;
    if (keys.ripple || item_->EdgeMode == TrimMode::Slip || !GetSelectedEditPair(item_, &earlier, &later)) {
        return nullptr;
    }
    if (edge_ == Edge::Out) return earlier == item_ ? later : nullptr;
    return later == item_ ? earlier : nullptr;
}

// A fast pointer jumps past the neighbour; the edge should still reach it.
int TrimDrag::LimitToGap(const ItemStruct* item, int deltaMs) const {
    const ItemList& list = CompositionListOf(item);
    if (edge_ == Edge::Out && deltaMs > 0) {
        // With the end at 1999, the next item at 2400 and frames of 40 ms, a step of 1000 shrinks
        // to 401 and then to 400 on the frame.
        const ItemStruct* next = FindCollidingItem(item, item->Row, item->End(), item->End() + deltaMs, list);
        return next ? std::max(0, SnapToFrame(next->Start - item->End())) : deltaMs;
    }
    // The item found need not be the closest one, so the search is repeated over the shortened
    // stretch. From a start at 5000, a step of -3000 that meets an end at 2999 becomes -2001; if
    // that still meets one at 3999, it becomes -1001.
    while (edge_ == Edge::In && deltaMs < 0) {
        const ItemStruct* before =
            FindCollidingItem(item, item->Row, item->Start + deltaMs, item->Start, list);
        if (!before) break;
        deltaMs = std::min(0, before->End() - item->Start);
    }
    return deltaMs;
}

bool TrimDrag::Step(int timeMs, const DragKeys& keys) {
    Hold(item_);
    if (ItemStruct* neighbour = RollNeighbour(keys)) {
        Hold(neighbour);
        const bool out = edge_ == Edge::Out;
        RollEdit(out ? item_ : neighbour, out ? neighbour : item_, timeMs - EdgeMs(), true);
        // False if RollEdit could not take the edge all the way.
        return EdgeMs() == timeMs;
    }

    const int reachMs = SnapReachMs(keys.secondSnap ? SnapToTrimStrengthwSHIFT : SnapToTrimStrength);
    SnapTime(timeMs, reachMs, item_->IsVideo(), item_, 0);
    timeMs = SnapToFrame(timeMs);
    const TrimOptions options{.noRefresh = true,
                              .slip = item_->EdgeMode == TrimMode::Slip,
                              .ripple = keys.ripple,
                              .refuseOverlap = keys.avoidOverlaps};
    int deltaMs = timeMs - EdgeMs();
    if (deltaMs == 0) return true;
    if (options.refuseOverlap && !options.ripple && !options.slip) {
        deltaMs = LimitToGap(item_, deltaMs);
        // The partner gets what the item's own gap has left of the step, so the narrower gap
        // decides for both.
        if (item_->Partner) deltaMs = LimitToGap(item_->Partner, deltaMs);
    }
    // Has to be open before the first rippling trim, and later steps join the same batch.
    if (options.ripple && !ripples_) ripples_.emplace();
    TrimLinkedItem(item_, edge_, deltaMs, options);

    // Slips and some ripples leave the edge where it is. The pointer has to come back to it then, or the
    // next step would count the same distance again.
    const bool edgeFollows = !options.slip && !options.ripple;
    // A plain trim that a neighbour stops short is still in reach within the snap distance: with
    // 240 ms, an edge left 200 ms behind gives true and one left 300 ms behind false.
    return std::abs(EdgeMs() - timeMs) <= (edgeFollows ? reachMs : 0);
}

void TrimDrag::RefreshPlaylists(const Held& held) const {
    RefreshAfterTrim(held.item, held.times);
}

MoveDrag::MoveDrag(ItemStruct* item, bool byStart, bool rowsOnly)
    : ItemDrag(item), byStart_(byStart), rowsOnly_(rowsOnly) {}

void MoveDrag::Begin(const DragKeys& keys) {
    // Pushed before Hold, while the items still stand in their lists at their old place.
    if (!keys.shift) PushMoveUndo(nullptr, item_);
    Hold(item_);
    if (keys.shift) SplitItem(item_, item_->In, false);
    UpdateItemWindows();
}

int MoveDrag::Snapped(int startMs, const DragKeys& keys) const {
    const int reachMs = MoveSnapReachMs(keys.secondSnap);
    // In a ripple the items on one side move along, so only the other side offers anything to snap to.
    if (byStart_) return SnapStart(startMs, reachMs, item_->IsVideo(), item_, keys.ripple ? 1 : 0);
    int endMs = startMs + item_->Length();
    // The end has to stop 1 ms before whatever starts there. With a length of 999, snapping to a
    // start at 2000 gives an end of 1999 and so a start of 1000. If it snapped to another item's
    // end, the two already agree.
    if (!SnapTime(endMs, reachMs, item_->IsVideo(), item_, keys.ripple ? -1 : 0)) --endMs;
    return SnapToFrame(std::max(endMs - item_->Length(), 0));
}

bool MoveDrag::IsTaken(const ItemStruct* item, int row, int deltaMs, bool ripple) const {
    const ItemList& list = CompositionListOf(item);
    if (!ripple) return FindCollidingItem(item, row, item->Start + deltaMs, item->End() + deltaMs, list);

    ItemList nearby;
    ItemsInRange(list, nearby, item->Start - std::abs(deltaMs), item->End() + std::abs(deltaMs));
    return std::any_of(nearby.begin(), nearby.end(), [&](const ItemStruct* other) {
        // Items that ripple along keep their distance, so they are tested as they stand; the
        // others are tested against the shifted item. When 1000 to 1999 moves by -500, an item
        // from 0 to 799 stays and is hit, since 500 is less than 799. Items that merely touch do
        // not collide.
        const bool movesAlong = byStart_ ? other->Start >= item_->Start : other->End() <= GrabbedMs();
        const int closerMs = movesAlong ? 0 : deltaMs;
        return other->Row == row && other->Start < item->End() + closerMs &&
               item->Start + closerMs < other->End();
    });
}

bool MoveDrag::Step(int startMs, int row, const DragKeys& keys) {
    if (rowsOnly_) startMs = item_->Start;
    if (held_.empty()) {
        if (startMs == item_->Start && row == item_->Row) return false;
        Begin(keys);
    }
    ItemStruct* partner = item_->Partner;
    int deltaMs = rowsOnly_ ? 0 : Snapped(startMs, keys) - item_->Start;
    // Keeps the partner from going below 0 as well: with its start at 200, a step of -500 becomes
    // -200.
    if (partner) deltaMs = std::max(deltaMs, -partner->Start);
    // Set anew on each step, so the ripple mode at the last step decides whether Finish pulls
    // rows.
    pullsRows_ = rowsOnly_ && keys.ripple;
    if (keys.avoidOverlaps && IsTaken(item_, row, deltaMs, keys.ripple)) return true;

    if (partner && keys.avoidOverlaps) {
        // Starts from the partner's row at the press, not its present one, so the partner returns
        // there as soon as that row is free.
        int partnerRow = held_.back().row;
        while (IsTaken(partner, partnerRow, deltaMs, keys.ripple)) ++partnerRow;
        partner->Row = partnerRow;
    }
    if (keys.ripple && deltaMs != 0) {
        // GrabbedMs reads the item's present start or end, so this must run before the loop below
        // moves the item.
        if (!ripples_) ripples_.emplace();
        (byStart_ ? RippleShiftAfter : RippleShiftBefore)(GrabbedMs(), deltaMs, {});
    }
    item_->Row = row;
    for (const Held& held : held_) {
        held.item->Start = SnapToFrame(held.item->Start + deltaMs);
        PreviewPushBy(held.item);
        PlaceItemWindow(held.item);
    }
    return true;
}

void MoveDrag::Finish() {
    if (held_.empty()) return;
    // Read before ItemDrag::Finish empties held_. PullRows then gets the difference to the final
    // row: from row 2 to row 4 it is 2.
    const int rowAtPress = held_.front().row;
    ItemDrag::Finish();
    if (pullsRows_) {
        PullRows(CompositionListOf(item_), rowAtPress, item_->Start, item_->End(), item_->Row - rowAtPress);
    }
}

void MoveDrag::RefreshPlaylists(const Held& held) const {
    const ItemStruct* item = held.item;
    if (ripples_) {
        // A ripple only widens its batch to cover the old and the new place: 1000 to 1999 moved to
        // 3000 to 3999 includes 1000 to 3999. A new row needs a refresh of its own besides.
        // Without a ripple the old place is refreshed separately, but only if the start has
        // changed.
        RippleBatch::Include(std::min(held.times.start, item->Start),
                             std::max(held.times.End(), item->End()));
        if (held.row == item->Row) return;
    } else if (held.times.start != item->Start) {
        RefreshPlayback(held.times.start, held.times.End(), item->IsVideo());
    }
    RefreshPlayback(item->Start, item->End(), item->IsVideo());
}

}  // namespace corvel
