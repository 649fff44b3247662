// Painting with the scheme's background picture, and the small picture buttons.
#pragma once

#include <windows.h>

namespace corvel {

// Fills the rectangle so that pixel p shows the background picture's pixel (origin + p), wrapped around.
// Does nothing without a picture.
void TileSkinBitmap(HDC dc, const RECT& rect, POINT origin = {});

// The background of a main window: the picture, or MainWindowsRGB while the background is solid.
void FillWindowBackground(HDC dc, const RECT& rect, POINT origin = {});

// `weight` 255 gives the first colour, 0 the second.
COLORREF BlendColor(COLORREF first, COLORREF second, int weight);

}  // namespace corvel
