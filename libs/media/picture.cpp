/*
 * Copies pictures between memory arrangements row by row. ConvertPicture and ExtractField each
 * supply a rule that tells which stored source row belongs to a target row. TransferRows does the
 * rest: it checks both buffers, saves an overlapping source, then takes the first shortcut that
 * suits the two layouts or goes through a PixelRow. The shape methods supply the pitch and byte
 * counts those checks rest on. WeaveFields stands apart: it rearranges rows within one buffer and
 * leaves the buffer's size to the caller.
 */
#include "libs/media/picture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "libs/media/pixel_rows.h"

namespace media {
namespace {

constexpr int64_t kMaxSide = 100'000;
// At 8 bytes a pixel, the largest packed size, 2^27 pixels come to 2^30 bytes, which still fits an
// int.
constexpr int64_t kMaxPixels = int64_t{1} << 27;

size_t BytesPerPixel(PixelLayout layout) {
    using enum PixelLayout;
    switch (layout) {
        case Rgb555:
        case Yuy2:
        case Uyvy: return 2;
        case Bgr24:
        case Yuv444: return 3;
        case Bgra32:
        case Yuva:
        case Uyva:
        case Vuya: return 4;
        case Bgra64: return 8;
        default: return 1;
    }
}

// The pitch is compared by division before Bytes multiplies, so an enormous pitch cannot overflow
// and seem to fit. The size test comes first because the division needs a height above zero.
bool Fits(const PictureShape& shape, size_t bytes) {
    return IsSanePictureSize(shape.width, shape.height) &&
           shape.Pitch() <= bytes / static_cast<size_t>(shape.height) && shape.Bytes() <= bytes;
}

bool Overlap(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    // Built-in < is unspecified for pointers into different buffers; std::less gives a total
    // order.
    const std::less<const uint8_t*> before;
    return before(a.data(), b.data() + b.size()) && before(b.data(), a.data() + a.size());
}

// Fills each stored row of the target from the stored source row that `sourceRow` names for it.
template <typename SourceRow>
bool TransferRows(const PictureShape& from, std::span<const uint8_t> source, const PictureShape& to,
                  std::span<uint8_t> target, SourceRow sourceRow) {
    if (from.width != to.width || !Fits(from, source.size()) || !Fits(to, target.size())) return false;
    source = source.first(from.Bytes());
    std::vector<uint8_t> copy;
    if (Overlap(source, target.first(to.Bytes()))) {
        copy.assign(source.begin(), source.end());
        source = copy;
    }

    // An odd 4:2:2 row ends in half a pair, which padding may have to complete.
    const bool halfPair = (to.layout == PixelLayout::Yuy2 || to.layout == PixelLayout::Uyvy) && to.width % 2;
    // The copy takes the row's own bytes without padding, so padding in the target keeps what it
    // held.
    if (from.layout == to.layout && !IsPlanar(to.layout) && !halfPair) {
        const size_t rowBytes = RowBytes(to.layout, to.width);
        for (int y = 0; y < to.height; ++y) {
            std::memcpy(&target[y * to.Pitch()], &source[sourceRow(y) * from.Pitch()], rowBytes);
        }
        return true;
    }
    // Between B, G, R, A bytes and another RGB layout a row needs no working form.
    if (to.layout == PixelLayout::Bgra32 && !IsYuv(from.layout)) {
        for (int y = 0; y < to.height; ++y) {
            PixelRow::LoadRgbAsBgra(from.layout, &source[sourceRow(y) * from.Pitch()],
                                    &target[y * to.Pitch()], to.width);
        }
        return true;
    }
    if (from.layout == PixelLayout::Bgra32 && !IsYuv(to.layout)) {
        for (int y = 0; y < to.height; ++y) {
            PixelRow::StoreBgraAsRgb(&source[sourceRow(y) * from.Pitch()], to.layout, &target[y * to.Pitch()],
                                     to.width);
        }
        return true;
    }
    if (PixelRow::Converts422ToRgb(from.layout, to.layout, to.width)) {
        for (int y = 0; y < to.height; ++y) {
            PixelRow::Convert422ToRgb(from.layout, &source[sourceRow(y) * from.Pitch()], to.layout,
                                      &target[y * to.Pitch()], to.width);
        }
        return true;
    }
    PixelRow row(to.width);
    for (int y = 0; y < to.height; ++y) {
        row.Load(from, source.data(), sourceRow(y));
        row.Store(to, target.data(), y);
    }
    return true;
}

}  // namespace

bool IsSanePictureSize(int64_t width, int64_t height) {
    // Both sides are bounded before they are multiplied, so the product stays within int64_t.
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

size_t RowBytes(PixelLayout layout, int width) {
    return BytesPerPixel(layout) * static_cast<size_t>(width);
}

size_t PaddedRowBytes(PixelLayout layout, int width) {
    const size_t bytes = RowBytes(layout, width);
    // Rounds up to a multiple of four: five Bgr24 pixels take 15 bytes and are stored in 16.
    return IsPlanar(layout) ? bytes : (bytes + 3) & ~size_t{3};
}

size_t PictureShape::Pitch() const {
    return std::max(pitch, RowBytes(layout, width));
}

size_t PictureShape::Bytes() const {
    const size_t bytes = Pitch() * static_cast<size_t>(height);
    if (!IsPlanar(layout)) return bytes;
    const ChromaPlane chroma = ChromaPlaneOf(*this);
    return bytes + 2 * chroma.pitch * chroma.rows;
}

bool SameStorage(const PictureShape& a, const PictureShape& b) {
    // With the raw pitches made equal, == compares the other fields. A pitch of 0 and one that
    // spells out RowBytes then count as the same.
    PictureShape other = b;
    other.pitch = a.pitch;
    return a == other && a.Pitch() == b.Pitch();
}

bool ConvertPicture(const PictureShape& from, std::span<const uint8_t> source, const PictureShape& to,
                    std::span<uint8_t> target) {
    if (SameStorage(from, to) && source.data() == target.data()) return Fits(to, target.size());
    return from.height == to.height &&
           TransferRows(from, source, to, target, [&](int y) { return StoredRow(from, PictureRow(to, y)); });
}

bool ExtractField(const PictureShape& from, std::span<const uint8_t> source, bool second,
                  const PictureShape& to, std::span<uint8_t> target) {
    // One field seen as a picture of its own: woven, because its rows lie together, and with the
    // flip kept. For a height of 5 the fields are stored rows 0 to 1 and 2 to 3, and row 4 is not
    // read.
    PictureShape field = from;
    field.height = from.height / 2;
    field.fields = FieldStorage::Woven;
    const int firstRow = second ? field.height : 0;
    return field.height == to.height && TransferRows(from, source, to, target, [&](int y) {
               return firstRow + StoredRow(field, PictureRow(to, y));
           });
}

void WeaveFields(uint8_t* pixels, size_t rowBytes, size_t pitch, int height, bool swap) {
    if (height < 2 || rowBytes == 0) return;
    const size_t fieldRows = static_cast<size_t>(height / 2);
    // Moving the second field up never overtakes its own unread rows, so only the first needs saving.
    const std::vector<uint8_t> first(pixels, pixels + fieldRows * pitch);
    for (size_t y = 0; y < fieldRows; ++y) {
        // For six rows without swap, stored rows 3, 4, 5 go to 1, 3, 5. The last lands on itself,
        // which memmove permits and memcpy does not.
        std::memmove(pixels + (2 * y + !swap) * pitch, pixels + (fieldRows + y) * pitch, rowBytes);
        std::memcpy(pixels + (2 * y + swap) * pitch, &first[y * pitch], rowBytes);
    }
}

}  // namespace media
