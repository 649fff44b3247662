/*
 * Adjusts a proposed window position so that its edges meet those of other windows. The targets
 * are turned into window handles, and each visible window in turn may pull the position, starting
 * from where the one before left it. The two axes are handled separately.
 */
#include "editor/bins/snap_edges.h"

#include <cstdlib>
#include <vector>

#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Abutting the other window comes first, then lining up with it.
void SnapAxis(int& start, int length, int otherStart, int otherEnd, int threshold) {
    // Each place is compared with the start as already moved. With start 110, length 50, the other
    // window from 0 to 100 and threshold 15, the first place gives 100 and the rest are too far
    // off.
    for (const int place : {otherEnd, otherStart - length, otherStart, otherEnd - length}) {
        if (std::abs(start - place) < threshold) start = place;
    }
}

std::vector<HWND> WindowsOf(SnapTarget target) {
    switch (target) {
        case SnapTarget::Monitors: return {MonitorWindows, MonitorWindows + MonitorCount};
        case SnapTarget::Bins: return BinWindowHandles();
        case SnapTarget::Floater: return {FloaterWindow};
        case SnapTarget::Composition: return {CompositionWindow};
        case SnapTarget::MainClient: return {MainWindow};
    }
    return {};
}

RECT EdgesOf(HWND window) {
    RECT rect = win::WindowRect(window);
    if (window != MainWindow) return rect;
    // The main window is snapped to from inside: its top edge counts LayoutTop lower and its sides
    // LayoutBorder further in.
    OffsetRect(&rect, 0, LayoutTop);
    InflateRect(&rect, -LayoutBorder, 0);
    return rect;
}

}  // namespace

void SnapWindowEdges(const RECT& other, WINDOWPOS& proposed, int threshold) {
    SnapAxis(proposed.x, proposed.cx, other.left, other.right, threshold);
    SnapAxis(proposed.y, proposed.cy, other.top, other.bottom, threshold);
}

void SnapToWindows(WINDOWPOS& proposed, const std::vector<HWND>& windows) {
    if (!SnapToInterface || (proposed.flags & SWP_NOMOVE) || IsIconic(proposed.hwnd)) return;
    const RECT present = win::WindowRect(proposed.hwnd);
    // Dragging the right or the bottom edge must not carry the whole window off.
    if (proposed.x == present.left && proposed.y == present.top) return;
    // Under SWP_NOSIZE the proposed size means nothing, yet the right and bottom edges are worked
    // out from it.
    if (proposed.flags & SWP_NOSIZE) {
        proposed.cx = win::Width(present);
        proposed.cy = win::Height(present);
    }
    for (const HWND window : windows) {
        // IsWindowVisible is false for a null handle, so a target without a window drops out here.
        if (window == proposed.hwnd || !IsWindowVisible(window) || IsIconic(window)) continue;
        SnapWindowEdges(EdgesOf(window), proposed);
    }
}

void SnapToWindows(WINDOWPOS& proposed, std::initializer_list<SnapTarget> targets) {
    std::vector<HWND> windows;
    for (const SnapTarget target : targets) {
        for (const HWND window : WindowsOf(target)) windows.push_back(window);
    }
    SnapToWindows(proposed, windows);
}

}  // namespace corvel
