/*
 * Turns the bytes of a Windows bitmap into a checked description of its rows, and those rows into
 * BGR or BGRA. Parsing runs through the headers, the masks and the colour table to the place of
 * the pixels, and the first error ends it. BmpHeader carries the outcome to the row decoder, which
 * picks a way to read pixels by bit count and masks. Files and resource bitmaps share that path
 * and differ only in the parser that starts it. A separate builder makes the 54 bytes that precede
 * the rows of a plain file.
 */
#include "libs/media/bmp.h"

#include <bit>
#include <climits>

#include "libs/media/bytes.h"

namespace media {
namespace {

constexpr uint16_t kSignature = 0x4D42;  // "BM"
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kV4HeaderBytes = 108;
constexpr uint32_t kV5HeaderBytes = 124;
constexpr uint32_t kOpaque = 0xFF000000;
// At four bytes a pixel this limits a decoded picture to 1 GiB.
constexpr uint64_t kMostPixels = uint64_t{1} << 28;

enum Compression : uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

constexpr std::array<uint32_t, 4> kMasks555 = {0x001F, 0x03E0, 0x7C00, 0};
constexpr std::array<uint32_t, 4> kMasks888 = {0xFF, 0xFF00, 0xFF0000, 0};

// Rounds a row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words or
// 16 bytes. The product is formed in 64 bits so that a wide row cannot overflow it.
size_t PaddedBytes(int width, int bitCount) {
    return static_cast<size_t>((uint64_t(width) * bitCount + 31) / 32 * 4);
}

BmpError CheckEncoding(uint32_t compression, int bitCount) {
    if (compression == kRle8) return BmpError::Rle8;
    if (compression == kRle4) return BmpError::Rle4;
    if (compression > kBitFields) return BmpError::Unsupported;
    if (compression == kBitFields && bitCount != 16 && bitCount != 32) return BmpError::BadHeader;
    if (bitCount == 0) return BmpError::BadSize;
    const bool known = bitCount == 1 || bitCount == 4 || (bitCount % 8 == 0 && bitCount <= 32);
    return known ? BmpError::None : BmpError::Unsupported;
}

// A count of 0 stands for the full table, 16 entries at 4 bits. A count beyond what the bits can
// index fails the reader, which ReadInfo then reports as BadHeader.
void ReadPalette(ByteReader& in, uint32_t colorCount, size_t entryBytes, BmpHeader& header) {
    if (header.bitCount > 8) return;
    const uint32_t most = 1u << header.bitCount;
    if (colorCount > most) return in.Fail();
    header.palette.resize(colorCount == 0 ? most : colorCount);
    for (uint32_t& color : header.palette) {
        const ByteSpan entry = in.Take(entryBytes);
        if (!entry.empty()) color = kOpaque | entry[2] << 16 | entry[1] << 8 | entry[0];
    }
}

// Leaves the reader behind the colour table.
BmpError ReadInfo(ByteReader& in, BmpHeader& header) {
    const size_t start = in.Position();
    const uint32_t size = in.U32();
    if (!in.Ok()) return BmpError::BadHeader;
    const bool core = size == kCoreHeaderBytes;
    if (!core && size != kInfoHeaderBytes && size != kV4HeaderBytes && size != kV5HeaderBytes) {
        return BmpError::UnknownHeader;
    }

    header = {};
    header.width = core ? in.U16() : in.I32();
    const int height = core ? in.U16() : in.I32();
    in.Skip(2);  // planes
    header.bitCount = in.U16();
    uint32_t compression = kPlain;
    uint32_t colorCount = 0;
    if (!core) {
        compression = in.U32();
        in.Skip(12);  // the image size, which follows from the dimensions, and the resolution
        colorCount = in.U32();
        in.Skip(4);
    }
    if (!in.Ok()) return BmpError::BadHeader;
    if (const BmpError error = CheckEncoding(compression, header.bitCount); error != BmpError::None)
        return error;

    header.bitFields = compression == kBitFields;
    if (header.bitFields) {
        // The file stores red first, while masks[0] is blue.
        for (const int channel : {2, 1, 0}) header.masks[channel] = in.U32();
        if (size > kInfoHeaderBytes) header.masks[3] = in.U32();
    }
    if (header.masks == std::array<uint32_t, 4>{})
        header.masks = header.bitCount == 16 ? kMasks555 : kMasks888;
    // After a 40-byte header the masks lie behind it, so reading has reached start + 52 and must
    // not go back. In a 108-byte header they lie inside, and reading must move on from start + 56
    // to start + 108.
    in.Seek(std::max(in.Position(), start + size));
    ReadPalette(in, colorCount, core ? 3 : 4, header);
    if (!in.Ok()) return BmpError::BadHeader;

    // INT_MIN has no positive counterpart, so it must be turned away before std::abs sees it.
    if (header.width <= 0 || height == 0 || height == INT_MIN) return BmpError::BadSize;
    header.topDown = height < 0;
    header.height = std::abs(height);
    if (uint64_t(header.width) * header.height > kMostPixels) return BmpError::BadSize;
    header.rowBytes = PaddedBytes(header.width, header.bitCount);
    return BmpError::None;
}

// The offset is compared first, so the subtraction cannot wrap.
bool RowsFit(size_t byteCount, const BmpHeader& header, size_t rowBytes) {
    return header.pixelOffset <= byteCount &&
           uint64_t{rowBytes} * header.height <= byteCount - header.pixelOffset;
}

// Sets the offset even when it fails but changes rowBytes only on success, so ParseBmpHeader can
// try again with another offset.
BmpError PlaceRows(size_t byteCount, size_t pixelOffset, BmpHeader& header) {
    header.pixelOffset = pixelOffset;
    if (RowsFit(byteCount, header, header.rowBytes)) return BmpError::None;

    // Some writers leave the rows unpadded.
    const uint64_t unpadded = (uint64_t(header.width) * header.bitCount + 7) / 8;
    // Accepted only when the rows end exactly at the last byte. A 3 by 2 picture of 24 bits at
    // offset 54 needs 24 bytes with padding; a file of 72 bytes holds just the 18 without.
    if (pixelOffset + unpadded * header.height != byteCount) return BmpError::BadSize;
    header.rowBytes = static_cast<size_t>(unpadded);
    return BmpError::None;
}

// Moves the top bit of a mask to bit 7.
class Channel {
public:
    explicit Channel(uint32_t mask) : mask_(mask) {
        // One past the top of the lowest run of ones: 10 + 5 = 15 for the mask 0x7C00.
        if (mask != 0) shift_ = std::countr_zero(mask) + std::countr_one(mask >> std::countr_zero(mask));
    }

    // With the mask 0x7C00 a full field gives 0x7C00 << 8 >> 15 = 0xF8, so the bits that a narrow
    // field lacks stay 0. The 64-bit step keeps the top of a mask that reaches bit 31. An empty
    // mask gives 0.
    uint32_t Of(uint32_t pixel) const { return (uint64_t{pixel & mask_} << 8 >> shift_) & 0xFF; }

private:
    uint32_t mask_;
    int shift_ = 0;
};

// Writes each 0xAARRGGBB colour from its low byte up, so three target bytes give BGR and drop the
// alpha.
template <int kTargetBytes, class ColorAt>
void StoreRow(uint8_t* target, int width, ColorAt colorAt) {
    for (int x = 0; x < width; ++x) {
        const uint32_t color = colorAt(static_cast<size_t>(x));
        for (int byte = 0; byte < kTargetBytes; ++byte) *target++ = static_cast<uint8_t>(color >> 8 * byte);
    }
}

template <int kTargetBytes>
void DecodeRow(const uint8_t* row, const BmpHeader& header, uint8_t* target) {
    const int bits = header.bitCount;
    // 32-bit pixels with other masks, or with an alpha mask, take the last branch, which extracts
    // each channel.
    const bool plainBytes = bits == 24 || (bits == 32 && header.masks == kMasks888);
    if (plainBytes && bits == 8 * kTargetBytes) {
        std::memcpy(target, row, static_cast<size_t>(header.width) * kTargetBytes);
    } else if (plainBytes) {
        StoreRow<kTargetBytes>(target, header.width, [=](size_t x) {
            const uint8_t* pixel = row + x * (bits / 8);
            return kOpaque | pixel[2] << 16 | pixel[1] << 8 | pixel[0];
        });
    } else if (bits <= 8) {
        StoreRow<kTargetBytes>(target, header.width, [&](size_t x) {
            const size_t bit = x * bits;
            // The leftmost pixel sits in the high bits: at 4 bits, x = 3 starts at bit 12, the low
            // half of byte 1, and is shifted by 0.
            const size_t index = row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
            // The table may be shorter than the bits allow; an index past its end becomes opaque
            // black.
            return index < header.palette.size() ? header.palette[index] : kOpaque;
        });
    } else {
        const Channel blue(header.masks[0]), green(header.masks[1]), red(header.masks[2]),
            alpha(header.masks[3]);
        const uint32_t fixedAlpha = header.masks[3] == 0 ? kOpaque : 0;
        StoreRow<kTargetBytes>(target, header.width, [&](size_t x) {
            const uint8_t* bytes = row + x * (bits / 8);
            uint32_t pixel = bytes[0] | bytes[1] << 8;
            if (bits == 32) pixel |= bytes[2] << 16 | uint32_t{bytes[3]} << 24;
            return fixedAlpha | alpha.Of(pixel) << 24 | red.Of(pixel) << 16 | green.Of(pixel) << 8 |
                   blue.Of(pixel);
        });
    }
}

std::optional<BmpPicture> Decode(ByteSpan bytes, BmpError (*parse)(ByteSpan, BmpHeader&)) {
    BmpPicture picture;
    if (parse(bytes, picture.header) != BmpError::None) return std::nullopt;
    picture.pixels.resize(static_cast<size_t>(picture.header.width) * picture.header.height * 4);
    // The result needs no check: parsing has shown that the rows fit, and the buffer was just
    // sized for them.
    DecodeBmpPixels(bytes, picture.header, 4, picture.pixels);
    return picture;
}

}  // namespace

BmpError ParseBmpHeader(std::span<const uint8_t> file, BmpHeader& header) {
    ByteReader in(file);
    if (file.size() < kFileHeaderBytes || in.U16() != kSignature) return BmpError::NotBitmap;
    in.Skip(8);
    const uint32_t statedOffset = in.U32();
    if (const BmpError error = ReadInfo(in, header); error != BmpError::None) return error;

    // Some writers state no offset, or a wrong one; their pixels follow the colour table.
    if (statedOffset > in.Position() && PlaceRows(file.size(), statedOffset, header) == BmpError::None) {
        return BmpError::None;
    }
    return PlaceRows(file.size(), in.Position(), header);
}

BmpError ParseDibHeader(std::span<const uint8_t> dib, BmpHeader& header) {
    ByteReader in(dib);
    const BmpError error = ReadInfo(in, header);
    return error != BmpError::None ? error : PlaceRows(dib.size(), in.Position(), header);
}

bool DecodeBmpPixels(std::span<const uint8_t> bytes, const BmpHeader& header, int bytesPerPixel,
                     std::span<uint8_t> pixels) {
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return false;
    const size_t pitch = static_cast<size_t>(header.width) * bytesPerPixel;
    if (pixels.size() < pitch * header.height || !RowsFit(bytes.size(), header, header.rowBytes))
        return false;

    const auto decodeRow = bytesPerPixel == 3 ? DecodeRow<3> : DecodeRow<4>;
    for (int y = 0; y < header.height; ++y) {
        // Output starts at the bottom, so a top-down bitmap is read backwards: with 4 rows, y = 0
        // takes stored row 3.
        const size_t stored = header.topDown ? header.height - 1 - y : y;
        decodeRow(&bytes[header.pixelOffset + stored * header.rowBytes], header, &pixels[y * pitch]);
    }
    return true;
}

std::optional<BmpPicture> DecodeBmp(std::span<const uint8_t> file) {
    return Decode(file, ParseBmpHeader);
}

std::optional<BmpPicture> DecodeDib(std::span<const uint8_t> dib) {
    return Decode(dib, ParseDibHeader);
}

// Two by two pixels of 24 bits make rows of 8 bytes, so the image size is 16 and the file size 70.
// A positive height marks the rows as running from the bottom.
std::vector<uint8_t> BuildBmpHeader(int width, int height, int bitCount) {
    constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
    const auto imageBytes = static_cast<uint32_t>(PaddedBytes(width, bitCount) * height);
    ByteWriter out;
    out.U16(kSignature);
    out.U32(kPixelOffset + imageBytes);
    out.Zeros(4);
    out.U32(kPixelOffset);
    out.U32(kInfoHeaderBytes);
    out.I32(width);
    out.I32(height);
    out.U16(1);  // plane
    out.U16(static_cast<uint16_t>(bitCount));
    out.U32(kPlain);
    out.U32(imageBytes);
    out.Zeros(16);  // the resolution and the colour counts
    return out.Take();
}

}  // namespace media
