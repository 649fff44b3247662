// Magnetic edges for the floating windows.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace corvel {

inline constexpr int kSnapThreshold = 15;

// Moves the proposed position so that each edge less than `threshold` pixels from an edge of `other`
// lies on it.
void SnapWindowEdges(const RECT& other, WINDOWPOS& proposed, int threshold = kSnapThreshold);

// The things a floating window can snap to.
enum class SnapTarget { Monitors, Bins, Floater, Composition, MainClient };

// For WM_WINDOWPOSCHANGING: when SnapToInterface is on, snaps to the visible windows of each target in
// turn, leaving out the moving window itself.
void SnapToWindows(WINDOWPOS& proposed, std::initializer_list<SnapTarget> targets);
void SnapToWindows(WINDOWPOS& proposed, const std::vector<HWND>& windows);

}  // namespace corvel
