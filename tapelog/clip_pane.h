// The clip list pane (DECKWNDCLASS) below the heading strip: one row window a clip, 20 pixels high, each
// with a control a column. The row records are TapeJob::rows; a row's index is its window's id.
#pragma once

#include <windows.h>

#include <string>

#include "tapelog/key_routing.h"

namespace tape {

inline constexpr char kPaneClass[] = "DECKWNDCLASS";
inline constexpr int kRowHeight = 20;
inline constexpr int kRowWidth = 825;

void RegisterPaneClasses();

// True when rows may be added or removed: no preview or run reads them.
bool RowsMayChange();
// Appends one empty row, or does nothing when rows may not change.
bool AppendRow();
// Removes the marked rows, offering their captured files for deletion, and lays the pane out again.
void RemoveMarkedRows();
// A batch capture's sort, with the merge of equal rows; the cursor goes to the first tape name.
void SortRows();
// Destroys the rows' windows and forgets the rows.
void DestroyRows();

// Moves the edit cursor there, appending a row where the cell lies past a batch capture's list, scrolls
// the row into view and repaints the old and the new cell.
void FocusClipCell(Cell cell);
void RepaintCell(Cell cell);
HWND CellWindow(Cell cell);
void ShowPoints(int row);
void SetChecked(int row, bool checked);
void SetFileName(int row, const std::string& name);
void EnableLockedCells();
// Sends the pane WM_SIZE with its client size.
void LayoutPane();

// The in and out cells of the row as typed, read back into its points.
void ReadPointCells(int row);

// Counts the rows' points at a deck's rate from now on. A print's row keeps its in point's time and the
// program's length; a batch capture's points name frames of the tape, and stay.
void CountRowsAt(double framesPerSecond, bool dropFrame);

}  // namespace tape
