// Dragging bin items. The pressed row keeps the mouse and tells the composition window of the drag with
// three registered messages: DragBeginMessage (sent on a press on a selected item, and again on the first
// move), DragMoveMessage (sent on every further move) and DragDroppedMessage (posted on the release). What
// is dragged is SelectedItems, led by DraggedItem; the receiver takes the pointer's place from
// BinDragPointer.
#pragma once

#include <windows.h>

namespace corvel {

struct BinWindowRecord;
struct ItemStruct;

// The wParam of every drag message; receivers ignore any other.
inline constexpr WPARAM kBinDragMagic = 22222;

extern ItemStruct* DraggedItem;  // the item under the pointer when the drag began
extern bool BinDragActive;       // from the first move to the release

// The pressed row's part. `moving` is false for the press on a selected item, true for the first move.
void BeginBinDrag(ItemStruct* item, const BinWindowRecord& from, bool moving);
// `pointer` is where the move or the release happened, on the screen.
void ContinueBinDrag(POINT pointer);
void EndBinDrag(POINT pointer);

// Where the pointer was at the last move or at the release. The drop is placed by it rather than by the
// pointer's place when the posted drop arrives, by which time the user may have moved on.
POINT BinDragPointer();

// The window that the drag began in, whose display order the dragged items keep; null once it has closed.
BinWindowRecord* DragSourceBin();

// The receiver's part over the bins, given the window under the pointer.
// On each move: shows the insertion mark on a row of a bin sorted by drag order, and removes the last one.
void TrackDragOverBins(HWND underPointer);
// On the drop: when the window is a row of a bin, moves the selection there and returns true.
bool DropOnBinRow(HWND underPointer);

}  // namespace corvel
