/*
 * Finds items that overlap on a composition row and moves items between rows to make or close
 * gaps. Pushing, pulling, adding and compacting go through ShiftRows, which leaves a blocked item
 * where it is, while RestackRows moves what is in the way without asking whether the next row is
 * free. A dragged item is parked in `lifted`, outside its list, until PutLiftedItemsBack returns
 * it. Each row change here is followed by InvalidateItemIndexes, and a new one must be too.
 */
#include "editor/composition/rows.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "editor/composition/item_windows.h"
#include "editor/engine/playback.h"
#include "editor/model/item.h"
#include "editor/model/undo.h"

namespace corvel {
namespace {

ItemList::Items lifted;

// Items that merely touch do not overlap: with 0 to 1000 and 1000 to 2000, the test 1000 < 1000
// fails.
bool Overlaps(const ItemStruct* item, int startMs, int endMs) {
    return item->Start < endMs && startMs < item->End();
}

// Moves the range's items on the rows firstRow to lastRow, those nearest the destination first.
// `beforeFirstMove` runs once, before an item moves, and not at all when none can.
void ShiftRows(ItemList& list, int firstRow, int lastRow, int rangeStartMs, int rangeEndMs, int delta,
               const std::function<void()>& beforeFirstMove = {}) {
    if (delta == 0) return;
    ItemList inRange;
    ItemsInRange(list, inRange, rangeStartMs, rangeEndMs);
    ItemList::Items items = ItemsByRow(inRange);
    // With delta 1 and items on rows 2 and 3, the one on row 3 has to go to 4 first; otherwise the
    // one on row 2 would find row 3 taken and stay.
    if (delta > 0) std::reverse(items.begin(), items.end());

    bool moved = false;
    for (ItemStruct* item : items) {
        const int row = item->Row + delta;
        if (item->Row < firstRow || item->Row > lastRow || row < 0) continue;
        // Tested against the full list, because an item can reach out of the range and meet one
        // that lies outside it.
        if (FindCollidingItem(item, row, item->Start, item->End(), list)) continue;
        if (!moved && beforeFirstMove) beforeFirstMove();
        moved = true;
        item->Row = row;
        InvalidateItemIndexes(item, true, false);
    }
    UpdateItemWindows();
}

void ShiftWholeRows(ItemStruct* item, int fromRow, int delta) {
    StopPlayback();
    ItemList& list = CompositionListOf(item);
    // A command that moves nothing leaves the history alone.
    ShiftRows(list, fromRow, kNoRow, 0, SnapToFrame(ItemListEnd(list)), delta,
              [item] { PushMoveUndo(nullptr, item); });
}

}  // namespace

ItemStruct* FindCollidingItem(const ItemStruct* item, int row, int startMs, int endMs, const ItemList& list) {
    // The index compares whole frames, so it is asked for a frame more on either side.
    const int frameMs = FramesToMs(1);
    ItemList nearby;
    ItemsInRange(list, nearby, startMs - frameMs, endMs + frameMs);
    for (ItemStruct* other : nearby) {
        if (other != item && other->Row == std::max(row, 0) && Overlaps(other, startMs, endMs)) return other;
    }
    return nullptr;
}

ItemStruct* FindCollidingItem(const ItemStruct* item) {
    return FindCollidingItem(item, item->Row, item->Start, item->End(), CompositionListOf(item));
}

void RestackRows(const ItemStruct* item, ItemList& list) {
    int startMs = item->Start;
    int endMs = item->End();
    for (ItemStruct* other : ItemsByRow(list)) {
        if (other == item || other->Row < item->Row || !Overlaps(other, startMs, endMs)) continue;
        // The span grows with each pushed item, so that whatever this one would land on moves as
        // well. For an item at 0 to 100 on row 1, pushing one at 50 to 200 widens the span to 0 to
        // 200, and an item at 150 to 300 on row 2 then goes to row 3.
        startMs = std::min(startMs, other->Start);
        endMs = std::max(endMs, other->End());
        ++other->Row;
        InvalidateItemIndexes(other, true, false);
    }
}

bool RestackIfColliding(const ItemStruct* item) {
    if (!FindCollidingItem(item)) return false;
    RestackRows(item, CompositionListOf(item));
    return true;
}

void PushRows(ItemList& list, int fromRow, int rangeStartMs, int rangeEndMs, int delta) {
    ShiftRows(list, fromRow, kNoRow, rangeStartMs, rangeEndMs, delta);
}

void PullRows(ItemList& list, int fromRow, int rangeStartMs, int rangeEndMs, int delta) {
    ShiftRows(list, delta > 0 ? 0 : fromRow, delta > 0 ? fromRow : kNoRow, rangeStartMs, rangeEndMs, delta);
}

void AddRow(ItemStruct* item) {
    ShiftWholeRows(item, item->Row, 1);
}

void CompactRow(ItemStruct* item) {
    // Starts one row below the item, which itself stays put while the others move up beside it.
    ShiftWholeRows(item, item->Row + 1, -1);
}

void LiftItem(ItemStruct* item) {
    if (!item || IsLifted(item)) return;
    ItemListRemove(CompositionListOf(item), item);
    lifted.push_back(item);
}

void PutLiftedItemsBack() {
    // Emptying `lifted` before the first item goes back makes IsLifted false for them by the time
    // their indexes are invalidated.
    for (ItemStruct* item : std::exchange(lifted, {})) {
        ItemListAddUnique(CompositionListOf(item), item);
        InvalidateItemIndexes(item);
    }
}

const ItemList::Items& LiftedItems() {
    return lifted;
}

bool IsLifted(const ItemStruct* item) {
    return std::find(lifted.begin(), lifted.end(), item) != lifted.end();
}

void NoteItemMoved(const ItemStruct* item) {
    if (!IsLifted(item)) InvalidateItemIndexes(item);
}

}  // namespace corvel
