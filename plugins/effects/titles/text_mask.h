// How much of each pixel a text covers, and the blur that turns that into a soft shadow.
#pragma once

#include <memory>

#include "plugins/effects/titles/title_text.h"

namespace plugin::titles {

// All in per cent. The position is of the frame's size, from its middle and upward; the anchor is the point
// of the text block that lies there, measured in the same way.
struct TextPlacement {
    float x = 0;
    float y = 0;
    float size = 0;  // character height, of the frame's height
    float anchorX = 0;
    float anchorY = 0;

    bool operator==(const TextPlacement&) const = default;
};

// A value from 0 to 255 for each pixel of a frame; rows count from the bottom.
struct Mask {
    Mask(int width, int height) : width(width), height(height), values(static_cast<size_t>(width) * height) {}

    uint8_t* Row(int y) { return &values[static_cast<size_t>(y) * width]; }
    const uint8_t* Row(int y) const { return &values[static_cast<size_t>(y) * width]; }

    int width;
    int height;
    std::vector<uint8_t> values;
};

// Null when Windows has no bitmap to spare. The last few masks are kept, so a title that stands still is set
// once. May be called from several threads.
std::shared_ptr<const Mask> TextMask(const TitleTextRecord& title, const TextPlacement& placement, int width,
                                     int height);

// A box blur whose ends carry the radius's fraction.
void BlurTitleShadow(Mask& mask, double radius);

}  // namespace plugin::titles
