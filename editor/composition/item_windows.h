// One child window for each composition item in view. Everything here does nothing while the composition
// window does not exist, or for an item without a window.
#pragma once

#include <windows.h>

namespace corvel {

struct ItemStruct;
struct Section;

// Creates, moves and destroys windows until they match the items and the view.
void UpdateItemWindows();
void UpdateVideoItemWindows();
void UpdateAudioItemWindows();

void DestroyItemWindows();
void DestroyVideoItemWindows();
void DestroyAudioItemWindows();
void DestroyItemWindow(ItemStruct* item);

// An item in view whose window would be only a few pixels wide has none: its section paints it with
// these, and takes its clicks.
void PaintNarrowItems(HDC dc, const Section& section, const RECT& dirty);
// The topmost such item at a point of the section, and where it lies; null when there is none.
ItemStruct* NarrowItemAt(const Section& section, POINT point, RECT* rect = nullptr);

// Works out which part of the item its window covers, and moves the window there.
void PlaceItemWindow(ItemStruct* item);

// Moves the window to the item's time and row, keeping the part it covers. False without a window.
bool MoveItemWindowToRow(ItemStruct* item);

// During a drag: shows the section's items from `row` down one row lower. The items do not change.
void RowPushPreview(Section& section, int row);

// Pushes from the item's row when it collides there, and pushes nothing otherwise.
void PreviewPushBy(const ItemStruct* item);

// Repaints the item's window, or the row of a bin item. Accepts null.
void RepaintItem(const ItemStruct* item);

// Repaints the item's window with its picture read afresh, as after a change of source.
void RedrawItemPicture(const ItemStruct* item);

// Drops the cached pictures or waveforms of every item window and repaints them.
void FreeVideoItemBitmaps();
void FreeAudioItemBitmaps();

// Repaints every video item window and every monitor.
void InvalidateItemWindows(bool erase);

// Passes a pick or swap command (117-120, 128, 129) to an effect or transition, whether in view or not.
void RunInputCommand(ItemStruct* item, int command);

// What a double click does: plays a clip alone, or opens an effect's parameters.
void OpenItem(ItemStruct* item, int timeMs = 0);

}  // namespace corvel
