// A view of a picture of 32-bit pixels: three colour bytes in any order, and straight alpha in the top byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace media {

inline constexpr uint32_t kAlphaMask = 0xFF000000;
inline constexpr int kAlphaShift = 24;

constexpr int AlphaOf(uint32_t pixel) {
    return static_cast<int>(pixel >> kAlphaShift);
}

constexpr uint32_t WithAlpha(uint32_t pixel, int alpha) {
    return (pixel & ~kAlphaMask) | static_cast<uint32_t>(alpha) << kAlphaShift;
}

// a * b / 255, rounded, for a and b from 0 to 255.
constexpr int Multiply255(int a, int b) {
    const int product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

// The rows that a pass over a picture visits: all of them, or those of one field.
enum class RowSet { All = 0, Even = 1, Odd = 2 };

constexpr int FirstRow(RowSet rows) {
    return rows == RowSet::Odd ? 1 : 0;
}

constexpr int RowStep(RowSet rows) {
    return rows == RowSet::All ? 1 : 2;
}

struct PictureView {
    uint32_t* first = nullptr;  // row 0
    int width = 0;
    int height = 0;
    ptrdiff_t pitch = 0;  // pixels from a row to the next; negative when memory runs the other way

    static PictureView Packed(uint32_t* pixels, int width, int height) {
        return {pixels, width, height, width};
    }

    bool Empty() const { return first == nullptr || width < 1 || height < 1; }
    std::span<uint32_t> Row(int y) const { return {first + y * pitch, static_cast<size_t>(width)}; }
    // The rows of a set as a picture of their own.
    PictureView Only(RowSet rows) const {
        const int count = (height - FirstRow(rows) + RowStep(rows) - 1) / RowStep(rows);
        return {count > 0 ? first + FirstRow(rows) * pitch : first, width, count, pitch * RowStep(rows)};
    }
};

}  // namespace media
