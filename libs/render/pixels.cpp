/*
 * Works on rows of pixels that the caller owns, from colour fills and bitmap expansion to scaling
 * and field handling. Fills, scaling and bitmap expansion go through a four-byte Pixel in stored
 * byte order, so that 3- and 4-byte images can share the same loops. No state is kept between
 * calls, and callers must supply targets that are large enough.
 */
#include "libs/render/pixels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "callback/include/ccir.h"
#include "pluginhost/include/formats.h"

namespace render {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Gives the bytes in memory order. A GUID that matches none of the three below gets blue, green,
// red.
Pixel PixelIn(std::string_view guid, COLORREF color, std::uint8_t alpha) {
    const std::uint8_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const std::array<int, 3> yuv = CcirFromRgb(r, g, b);
    const std::uint8_t y = yuv[0], u = yuv[1], v = yuv[2];
    if (guid == FormatId::kYuva) return {y, u, v, alpha};
    if (guid == FormatId::kUyva) return {u, y, v, alpha};
    if (guid == FormatId::kOtherYuva) return {v, u, y, alpha};
    return {b, g, r, alpha};
}

// The source pixel under the centre of a target pixel.
int Nearest(int offset, int targetSize, int sourceSize) {
    // Doubling keeps the half-pixel centre in integers: 4 source pixels onto 2 give (1 * 4) / 4 =
    // 1 and (3 * 4) / 4 = 3. The product is 64-bit so that large sizes do not overflow.
    return static_cast<int>((2 * int64_t{offset} + 1) * sourceSize / (2 * int64_t{targetSize}));
}

Pixel DibPixel(const std::uint8_t* row, int x, const BITMAPINFOHEADER& header) {
    switch (header.biBitCount) {
        case 8: {
            const RGBQUAD& entry = reinterpret_cast<const RGBQUAD*>(&header + 1)[row[x]];
            return {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0xFF};
        }
        case 16: {
            // Five bits a channel, blue lowest. The cast drops the higher channels, and a full 31
            // becomes 248, not 255.
            const unsigned bits = row[2 * x] | row[2 * x + 1] << 8;
            const auto channel = [bits](int shift) { return static_cast<std::uint8_t>(bits >> shift << 3); };
            return {channel(0), channel(5), channel(10), 0xFF};
        }
        case 24: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0xFF};
        default: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
}

}  // namespace

void FillImageColor(const Pixels& image, const char* formatGuid, COLORREF color, std::uint8_t alpha) {
    if (image.height <= 0 || image.bytesPerPixel < 3) return;
    const Pixel pixel = PixelIn(formatGuid, color, alpha);
    for (int x = 0; x < image.width; ++x) {
        std::memcpy(image.data + x * image.bytesPerPixel, pixel.data(), image.bytesPerPixel);
    }
    for (int y = 1; y < image.height; ++y) std::memcpy(image.Row(y), image.data, image.Pitch());
}

PixelRect Letterbox(const PixelRect& area, int aspectWidth, int aspectHeight) {
    if (aspectWidth <= 0 || aspectHeight <= 0) return area;
    // The side that would overflow is held to the area: 4:3 in 1920 x 1080 gives width 1440 and
    // height 1080, placed at x = 240.
    const int width = std::min(area.width, MulDiv(area.height, aspectWidth, aspectHeight));
    const int height = std::min(area.height, MulDiv(area.width, aspectHeight, aspectWidth));
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

void ScaleImageRect(const Pixels& target, const PixelRect& area, const Pixels& source) {
    const int left = std::max(area.x, 0);
    const int right = std::min(area.x + area.width, target.width);
    if (left >= right || source.width <= 0 || source.height <= 0) return;

    std::vector<int> columns;
    // Offsets count from area.x, not from the clipped left edge, so a rectangle that starts
    // outside the target still shows the right part of the source.
    for (int x = left; x < right; ++x) {
        columns.push_back(Nearest(x - area.x, area.width, source.width) * source.bytesPerPixel);
    }
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, target.height); ++y) {
        const std::uint8_t* const from = source.Row(Nearest(y - area.y, area.height, source.height));
        std::uint8_t* to = target.Row(y) + left * target.bytesPerPixel;
        for (const int column : columns) {
            // Opaque alpha is preset for 3-byte sources; a 3-byte target takes just the first
            // three bytes.
            Pixel pixel{0, 0, 0, 0xFF};
            std::copy_n(from + column, source.bytesPerPixel, pixel.begin());
            to = std::copy_n(pixel.begin(), target.bytesPerPixel, to);
        }
    }
}

void ConvertDibToRgba32(const std::uint8_t* bits, std::uint8_t* target, const BITMAPINFOHEADER& header) {
    // Source rows are padded to 32 bits: 5 pixels of 24 bits take 16 bytes, not 15. The target is
    // written without gaps in the same row order, and a negative biHeight writes nothing.
    const size_t pitch = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    for (int y = 0; y < header.biHeight; ++y) {
        for (int x = 0; x < header.biWidth; ++x) {
            const Pixel pixel = DibPixel(bits + y * pitch, x, header);
            target = std::copy(pixel.begin(), pixel.end(), target);
        }
    }
}

// Both images need the same row length and height, because the target's sizes decide what is read
// from the source.
void CopyField(const Pixels& target, const Pixels& source, int firstRow) {
    for (int y = firstRow; y < target.height; y += 2)
        std::memcpy(target.Row(y), source.Row(y), target.Pitch());
}

void FillField(const Pixels& image, int firstRow) {
    if (image.height < 2) return;
    const size_t pitch = image.Pitch();
    // Rebuilds the other field as the average of its neighbours. An edge row has one neighbour,
    // used twice: with four rows and firstRow 0, row 3 becomes a copy of row 2.
    for (int y = 1 - firstRow; y < image.height; y += 2) {
        const std::uint8_t* const below = image.Row(y > 0 ? y - 1 : y + 1);
        const std::uint8_t* const above = image.Row(y + 1 < image.height ? y + 1 : y - 1);
        std::uint8_t* const row = image.Row(y);
        for (size_t i = 0; i < pitch; ++i) row[i] = static_cast<std::uint8_t>((below[i] + above[i] + 1) / 2);
    }
}

void PushImageUPOneLine(std::uint8_t* pixels, std::size_t pitch, int height, bool bottomUp) {
    if (height < 2) return;
    // The ranges overlap, hence memmove. In a bottom-up picture, up means towards higher
    // addresses. The picture's bottom row is not overwritten, so it then appears twice.
    std::memmove(bottomUp ? pixels + pitch : pixels, bottomUp ? pixels : pixels + pitch,
                 pitch * (height - 1));
}

void FillAlphaOpaque(void* pixels, int width, int height) {
    auto* const first = static_cast<std::uint32_t*>(pixels);
    std::for_each(first, first + static_cast<size_t>(width) * height,
                  [](auto& pixel) { pixel |= 0xFF000000; });
}

}  // namespace render
