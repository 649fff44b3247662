// The size and depth of a still picture in memory: rows without padding, the bottom one first.
#pragma once

#include "libs/media/picture.h"
#include "libs/media/pixel_depth.h"

namespace media {

struct StillShape {
    int width = 0;
    int height = 0;
    Depth depth = Depth::None;

    bool IsSane() const { return IsSanePictureSize(width, height) && depth != Depth::None; }
    bool HasSizeOf(const StillShape& other) const { return width == other.width && height == other.height; }
    StillShape At(Depth other) const { return {width, height, other}; }

    // For sane shapes.
    size_t PixelCount() const { return static_cast<size_t>(width) * height; }
    size_t RowBytes() const { return width * BytesPerPixel(depth); }
    size_t Bytes() const { return RowBytes() * height; }

    friend bool operator==(const StillShape&, const StillShape&) = default;
};

constexpr bool HasAlpha(Depth depth) {
    return depth == Depth::Rgba32 || depth == Depth::Rgba64;
}

}  // namespace media
