// The pictures that a clip's window shows on the time line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace corvel {

struct ItemStruct;

// A 24-bit, bottom-up bitmap.
struct PictureStrip {
    BITMAPINFOHEADER header{};
    std::vector<std::uint8_t> bits;
};

// The part of a clip that its window covers.
struct StripView {
    int width = 0;
    int height = 0;
    int offsetMs = 0;  // from the clip's start to the window's left edge
    double msPerPixel = 0;
    bool endPictures = false;  // the first and the last frame rather than a filmstrip
    COLORREF background = 0;
};

// Fills the strip with the background and draws the clip's pictures on it. False, leaving the background
// alone, when the item has no pictures to read.
bool PrepareDisplayFrame(PictureStrip& strip, const ItemStruct* item, const StripView& view);

}  // namespace corvel
