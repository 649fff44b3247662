// Zooming the timeline, and the history behind Zoom Undo and Zoom Redo. Each call redraws what it changes.
#pragma once

namespace corvel {

// Remembers the present view. Call it before changing the view.
void PushZoomHistory();
void ZoomUndo();
void ZoomRedo();

// One level in or out around the ruler's middle (the position, with ZoomOnCursor); pushes the history.
void ZoomStep(bool zoomIn);

// A fixed level around the same point; `wide` spreads the labels of level 0. Checks the level's menu item.
void ZoomToLevel(int level, bool wide = false);

// Fits a span of time across the ruler, centred. The caller pushes the history.
void ZoomToSpan(int fromMs, int toMs, bool wholeLabels = false);

// Gives the menu item of the present level, if it has one, the check mark.
void CheckZoomCommand();

struct Section;
// Fits a range of rows into the section's height. The caller pushes the history.
void ZoomToRows(Section& section, int firstRow, int lastRow);

}  // namespace corvel
