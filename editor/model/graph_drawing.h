#pragma once

#include <windows.h>

#include "editor/model/graph.h"

namespace corvel {

struct GraphStyle {
    HPEN curvePen = nullptr;
    HBRUSH nodeBrush = nullptr;
    HPEN handlePen = nullptr;
    HBRUSH handleBrush = nullptr;
    int (*durationToPixels)(int ms) = nullptr;
};

// Draws the part of a graph between two source times, fromMs at column 0, into a band of rows.
// False when the whole graph lies before fromMs.
bool DrawGraph(const Graph& graph, HDC dc, int fromMs, int toMs, int top, int height,
               const GraphStyle& style);

}  // namespace corvel
