// Keeping the items of one row apart, and moving whole rows.
#pragma once

#include "editor/model/item_list.h"

namespace corvel {

// The earliest item of the list, other than `item`, that overlaps [startMs, endMs) on the row; null when
// the place is free. A negative row counts as row 0.
ItemStruct* FindCollidingItem(const ItemStruct* item, int row, int startMs, int endMs, const ItemList& list);

// The same for the item's own row, span and list.
ItemStruct* FindCollidingItem(const ItemStruct* item);

// Makes room for the item on its row by pushing whatever is in the way one row down.
void RestackRows(const ItemStruct* item, ItemList& list);

// RestackRows in the item's own list if it overlaps another item. True when it did.
bool RestackIfColliding(const ItemStruct* item);

// Both move the items that overlap the time range by `delta` rows, each only where its new place is free.
// They take the items from fromRow down, except that PullRows with a positive delta takes those up to it.
void PushRows(ItemList& list, int fromRow, int rangeStartMs, int rangeEndMs, int delta);
void PullRows(ItemList& list, int fromRow, int rangeStartMs, int rangeEndMs, int delta);

// The Add Row and Compact Row commands at a composition item's row, undo record included.
void AddRow(ItemStruct* item);
void CompactRow(ItemStruct* item);

// Takes a dragged item out of its list, so that snapping, collisions and ripples pass over it and a drag
// step leaves the list's indexes alone. Accepts null, and an item that is lifted already.
void LiftItem(ItemStruct* item);
void PutLiftedItemsBack();
const ItemList::Items& LiftedItems();
bool IsLifted(const ItemStruct* item);

// InvalidateItemIndexes, which for a lifted item waits until it is put back.
void NoteItemMoved(const ItemStruct* item);

}  // namespace corvel
