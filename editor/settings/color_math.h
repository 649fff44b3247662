// Colour arithmetic in single precision. Results are truncated, not rounded, to 0..255.
#pragma once

#include <windows.h>

namespace corvel {

// Every component runs from 0 to 1.
struct Rgb {
    float red, green, blue;
};
struct Hsv {
    float hue, saturation, value;
};

Rgb HsvToRgb(Hsv color);
Hsv RgbToHsv(Rgb color);

// `factor` runs from -1 (black) over 0 (unchanged) to 1 (white).
COLORREF ShadeColor(COLORREF color, float factor);

// `delta` is a fraction of a full turn, -1 to 1.
COLORREF RotateHue(COLORREF color, float delta);

// `factor` runs from -1 (grey) over 0 (unchanged) to 1 (fully saturated).
COLORREF ChangeSaturation(COLORREF color, float factor);

}  // namespace corvel
