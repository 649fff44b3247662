// Uncompressed Windows bitmaps of 1, 4, 8, 16, 24 and 32 bits, read within the bounds of their bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace media {

enum class BmpError {
    None,
    NotBitmap,      // no "BM"
    BadHeader,      // the headers or the colour table are cut short or contradict themselves
    UnknownHeader,  // an information header of a size that is not known
    Rle8,
    Rle4,
    Unsupported,  // another compression or bit count
    BadSize,      // no pixels, too many, or more than the bytes hold
};

struct BmpHeader {
    int width = 0;
    int height = 0;  // always positive
    bool topDown = false;
    int bitCount = 0;
    bool bitFields = false;
    std::array<uint32_t, 4> masks{};  // blue, green, red, alpha; for 16 and 32 bits
    std::vector<uint32_t> palette;    // 0xFFRRGGBB; for up to 8 bits
    size_t pixelOffset = 0;
    size_t rowBytes = 0;
};

// On success the header's rows all lie inside `file`.
BmpError ParseBmpHeader(std::span<const uint8_t> file, BmpHeader& header);
// The same for a bitmap without a file header, as resources hold it.
BmpError ParseDibHeader(std::span<const uint8_t> dib, BmpHeader& header);

// Decodes the bytes that the header was parsed from into unpadded rows of BGR (bytesPerPixel 3) or BGRA (4),
// bottom row first. Plain 32-bit pixels keep their fourth byte as alpha; without an alpha channel it is 255.
// False when `pixels` is too small.
bool DecodeBmpPixels(std::span<const uint8_t> bytes, const BmpHeader& header, int bytesPerPixel,
                     std::span<uint8_t> pixels);

struct BmpPicture {
    BmpHeader header;
    std::vector<uint8_t> pixels;  // BGRA, bottom row first
};

std::optional<BmpPicture> DecodeBmp(std::span<const uint8_t> file);
std::optional<BmpPicture> DecodeDib(std::span<const uint8_t> dib);

// What precedes the rows of a plain file of 24 or 32 bits, which are padded and run from the bottom.
std::vector<uint8_t> BuildBmpHeader(int width, int height, int bitCount);

}  // namespace media
