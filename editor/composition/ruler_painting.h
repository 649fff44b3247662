// The look of the time ruler.
#pragma once

#include <windows.h>

namespace corvel {

// The band along the ruler's bottom that holds the selection bar.
inline constexpr int kSelectionBandHeight = 10;

// The background, ticks and labels: all that changes only with the view.
void PaintRulerScale(HDC dc, SIZE size);

// The markers, the selection bar, the render marks and the position cursor.
void PaintRulerMarks(HDC dc, SIZE size);

int PositionCursorX();
RECT PositionCursorArea(int x, SIZE size);

}  // namespace corvel
