// How a picture lies in memory, and conversion from one such arrangement to another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace media {

// Grey and RGB are full range and stored bottom row first. Y'CbCr is ITU-R BT.601 video range and stored
// top row first. The names give the order of the bytes.
enum class PixelLayout {
    Grey,
    Rgb555,
    Bgr24,
    Bgra32,
    Bgra64,
    Yuy2,
    Uyvy,
    Yuv444,
    Yuva,
    Uyva,
    Vuya,
    Yv12,    // planes Y, V, U; chroma at half width and half height, rounded up
    Yuv411,  // planes Y, U, V; chroma at a quarter of the width, rounded up
    Yvu411,  // planes Y, V, U; likewise
};

// Stacked pictures hold all rows of one field, then all rows of the other; the last row of an odd height
// stays last. The top field is the one with the picture's top row.
enum class FieldStorage { Woven, StackedTopFirst, StackedBottomFirst };

constexpr bool IsYuv(PixelLayout layout) {
    return layout >= PixelLayout::Yuy2;
}

constexpr bool IsPlanar(PixelLayout layout) {
    return layout >= PixelLayout::Yv12;
}

// Whether the size is positive and small enough for its byte count to fit an int in every layout.
bool IsSanePictureSize(int64_t width, int64_t height);

// Bytes of one row without padding; for the planar layouts, of one luma row.
size_t RowBytes(PixelLayout layout, int width);

// Bytes of one row as bitmaps and AVI files store it: packed rows are padded to four bytes.
size_t PaddedRowBytes(PixelLayout layout, int width);

struct PictureShape {
    PixelLayout layout = PixelLayout::Bgra32;
    int width = 0;
    int height = 0;
    size_t pitch = 0;  // bytes from one row to the next; anything below RowBytes means RowBytes
    FieldStorage fields = FieldStorage::Woven;
    bool flipped = false;  // the rows run against the layout's own direction

    size_t Pitch() const;
    size_t Bytes() const;
    // Where the second field of a stacked picture starts.
    size_t SecondFieldOffset() const { return Pitch() * static_cast<size_t>(height / 2); }

    friend bool operator==(const PictureShape&, const PictureShape&) = default;
};

// Whether two shapes describe the same bytes, so that one can be used as the other without conversion.
bool SameStorage(const PictureShape& a, const PictureShape& b);

// Converts layout, row direction, pitch and field storage in one pass. The buffers may overlap. Alpha becomes
// opaque where the source has none. False, with nothing written, when the sizes differ or a buffer is short.
bool ConvertPicture(const PictureShape& from, std::span<const uint8_t> source, const PictureShape& to,
                    std::span<uint8_t> target);

// Copies the first or second stored field of a stacked picture into a picture of half its height.
bool ExtractField(const PictureShape& from, std::span<const uint8_t> source, bool second,
                  const PictureShape& to, std::span<uint8_t> target);

// Weaves stacked fields in place. The first field goes to rows 0, 2, 4 ... of the buffer, or with `swap` to
// rows 1, 3, 5 ...
void WeaveFields(uint8_t* pixels, size_t rowBytes, size_t pitch, int height, bool swap);

}  // namespace media
