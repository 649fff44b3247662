// Small pixel routines over the caller's memory. Rows of 3-byte pixels are padded to 4 bytes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace render {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Rows of pixels of 1 to 4 bytes.
struct Pixels {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;

    std::size_t Pitch() const { return (static_cast<std::size_t>(width) * bytesPerPixel + 3) / 4 * 4; }
    std::uint8_t* Row(int y) const { return data + y * Pitch(); }
    PixelRect Bounds() const { return {0, 0, width, height}; }
};

// Fills pixels of 3 or 4 bytes with a colour, as Y'CbCr for the 4:4:4 formats with alpha and as blue, green,
// red and alpha for any other.
void FillImageColor(const Pixels& image, const char* formatGuid, COLORREF color, std::uint8_t alpha);

// The largest rectangle of that shape that fits in the middle of `area`.
PixelRect Letterbox(const PixelRect& area, int aspectWidth, int aspectHeight);

// Nearest-neighbour scaling of the whole source into a rectangle, which may reach beyond the target. Between
// 3 and 4 bytes a pixel, alpha is dropped or made opaque.
void ScaleImageRect(const Pixels& target, const PixelRect& area, const Pixels& source);

// Expands a bitmap of 8, 16, 24 or 32 bits into 32-bit pixels. An 8-bit header is followed by its palette.
void ConvertDibToRgba32(const std::uint8_t* bits, std::uint8_t* target, const BITMAPINFOHEADER& header);

// A field is the rows firstRow, firstRow + 2 and so on. FillField makes the whole picture from that field.
void CopyField(const Pixels& target, const Pixels& source, int firstRow);
void FillField(const Pixels& image, int firstRow);

// Swaps the field order by moving the picture up one line.
void PushImageUPOneLine(std::uint8_t* pixels, std::size_t pitch, int height, bool bottomUp);

// Makes pixels of four 8-bit channels opaque.
void FillAlphaOpaque(void* pixels, int width, int height);

}  // namespace render
