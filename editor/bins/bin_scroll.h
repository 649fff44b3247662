// The scroll position of a bin window's grid of rows.
#pragma once

namespace corvel {

struct BinGrid {
    int columns = 1;  // cells in a line
    int lines = 0;    // the last one may be cut by the window's edge
    int itemCount = 0;

    int Cells() const { return columns * lines; }
    // The largest first shown index. It leaves a whole line free after the items, to drop on and click in.
    int LastFirstShown() const;
    // The first shown index after a WM_VSCROLL code; the thumb position counts lines.
    int Scrolled(int firstShown, int scrollCode, int thumbLine) const;
};

}  // namespace corvel
