/*
 * Works out scroll positions as item indexes from the grid's counts alone, without touching a
 * window.
 */
#include "editor/bins/bin_scroll.h"

#include <windows.h>

#include <algorithm>

namespace corvel {

int BinGrid::LastFirstShown() const {
    const int wholeLines = itemCount / columns;
    // With 10 items, one column and 5 lines this is 7: rows 7 to 11 show, 10 is free and 11 may be
    // cut.
    return std::max(0, (wholeLines + 2 - lines) * columns);
}

int BinGrid::Scrolled(int firstShown, int scrollCode, int thumbLine) const {
    const int last = LastFirstShown();
    const int page = columns * std::max(lines, 1);
    // A position already beyond `last` stays, so scrolling down never jumps back.
    const auto forward = [&](int step) { return std::max(firstShown, std::min(firstShown + step, last)); };
    switch (scrollCode) {
        case SB_LINEUP: return std::max(0, firstShown - columns);
        case SB_PAGEUP: return std::max(0, firstShown - page);
        case SB_LINEDOWN: return forward(columns);
        case SB_PAGEDOWN: return forward(page);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: return std::clamp(thumbLine * columns, 0, last);
        case SB_TOP: return 0;
        case SB_BOTTOM: return last;
        default: return firstShown;
    }
}

}  // namespace corvel
