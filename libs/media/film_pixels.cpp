/*
 * Converts between the packed pixels of film files and frames in memory. Unpacking goes row by
 * row: a small function for the packing turns the bytes of one pixel into a Color, whose channels
 * have their significant bits at the top, and StoreColor narrows that to the depth of the frame.
 * Packing takes the frame as one run of pixels and lets the type of each result set the size of a
 * packed pixel. Frames hold their bottom row first, which decides when rows are turned over and
 * lets packing keep their order.
 */
#include "libs/media/film_pixels.h"

#include <array>

namespace media {
namespace {

// Blue, green and red, widened to 16 bits.
using Color = std::array<uint16_t, 3>;
constexpr uint16_t kOpaque = 0xFF00;

// Answers 0 for Unreadable, which UnpackFilmPixels turns away before it computes any row size.
size_t PackedBytes(FilmPacking packing) {
    using enum FilmPacking;
    switch (packing) {
        case Unreadable: break;
        case OneByte: return 1;
        case FiveBitsLeft:
        case FiveBitsRight: return 2;
        case ThreeBytes: return 3;
        case TenBitsLeft:
        case TenBitsRight: return 4;
        case SixteenBits: return 6;
        case TwentyOneBits: return 8;
    }
    return 0;
}

// Copies rather than casts the pointer, since a pixel may lie at an address that does not suit the
// type.
template <typename Value>
Value Load(const uint8_t* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t LoadWord(const uint8_t* at, bool bigEndian) {
    return bigEndian ? __builtin_bswap32(Load<uint32_t>(at)) : Load<uint32_t>(at);
}

Color MakeColor(uint32_t blue, uint32_t green, uint32_t red) {
    return {static_cast<uint16_t>(blue), static_cast<uint16_t>(green), static_cast<uint16_t>(red)};
}

// The three lowest fields of a word.
template <int kBits>
Color SplitFields(uint32_t word) {
    // Fields are shifted up, not stretched: with 5 bits, the word 0x03E0 has 31 in field 1, which
    // becomes 0xF800.
    const auto field = [word](int index) {
        return (word >> index * kBits & ((1u << kBits) - 1)) << (16 - kBits);
    };
    return MakeColor(field(0), field(1), field(2));
}

template <int kBits>
uint32_t JoinFields(Color color) {
    // Undoes SplitFields and drops the bits that do not fit: 0xF800 at index 1 becomes 31 and
    // lands as 0x03E0.
    const auto field = [color](int index) { return uint32_t{color[index]} >> (16 - kBits) << index * kBits; };
    return field(0) | field(1) | field(2);
}

// Blue goes to the lowest address and alpha is opaque. For 3 bytes the same 32-bit pixel is built,
// and copying only its first three bytes leaves the alpha out.
template <size_t kTo>
void StoreColor(uint8_t* target, Color color) {
    if constexpr (kTo == 8) {
        const uint64_t pixel =
            uint64_t{kOpaque} << 48 | uint64_t{color[2]} << 32 | uint64_t{color[1]} << 16 | color[0];
        std::memcpy(target, &pixel, kTo);
    } else {
        const uint32_t pixel = 0xFF000000 | (color[2] & 0xFF00) << 8 | (color[1] & 0xFF00) | color[0] >> 8;
        std::memcpy(target, &pixel, kTo);
    }
}

template <size_t kFrom, size_t kTo, typename ColorAt>
void MapRow(const uint8_t* source, uint8_t* target, size_t width, ColorAt colorAt) {
    for (size_t x = 0; x < width; ++x) StoreColor<kTo>(target + x * kTo, colorAt(source + x * kFrom));
}

template <size_t kTo>
void UnpackRow(const FilmPicture& picture, const uint8_t* source, uint8_t* target) {
    using enum FilmPacking;
    const size_t width = picture.width;
    const bool big = picture.bigEndian;
    switch (picture.packing) {
        case Unreadable: break;
        // The samples are copied as they are, whatever kTo is, because UnpackedFilmDepth keeps
        // such pictures in their own depth.
        case OneByte: std::memcpy(target, source, width); break;
        case ThreeBytes:
            return MapRow<3, kTo>(source, target, width, [](const uint8_t* at) {
                return MakeColor(at[0] << 8, at[1] << 8, at[2] << 8);
            });
        case FiveBitsLeft:
        case FiveBitsRight:
            return MapRow<2, kTo>(source, target, width, [&](const uint8_t* at) {
                const uint32_t word = big ? at[0] << 8 | at[1] : at[1] << 8 | at[0];
                // A left-justified word has its spare bit at the bottom, so it moves down by one.
                // In a right-justified word the spare bit is the top one, which the masks of the
                // three fields pass over.
                return SplitFields<5>(picture.packing == FiveBitsLeft ? word >> 1 : word);
            });
        case TenBitsLeft:
        case TenBitsRight: {
            // One rotation puts halves back in their places and drops the spare bits.
            const int turn = (big && picture.halfWords ? 16 : 0) + (picture.packing == TenBitsLeft ? 2 : 0);
            return MapRow<4, kTo>(source, target, width, [=](const uint8_t* at) {
                // Big-endian halves with the low half first store 0x11223344 as 33 44 11 22. That
                // loads as 0x33441122, and turning it by 16 restores the word. Turning by 2 more
                // sends the two spare bits to the top, above the three fields.
                return SplitFields<10>(std::rotr(LoadWord(at, big), turn));
            });
        }
        // Loads the three channels as they lie, without regard to bigEndian.
        case SixteenBits: return MapRow<6, kTo>(source, target, width, Load<Color>);
        case TwentyOneBits:
            return MapRow<8, kTo>(source, target, width, [=](const uint8_t* at) {
                const uint32_t first = LoadWord(at, big), second = LoadWord(at + 4, big);
                // Green is split between the words: its upper 10 bits top the first and its lower
                // 6 start at bit 5 of the second. For 0x1234 these are 0x48 and 0x34, and 0x48 <<
                // 6 | 0x34 gives 0x1234 again. MakeColor cuts off the green bits that still stand
                // above blue.
                return MakeColor(first >> 6, first >> 22 << 6 | (second >> 5 & 63), second >> 16);
            });
    }
}

// Stores what `pack` makes of each pixel.
template <size_t kFrom, typename Pack>
void PackEach(ByteSpan frame, MutableByteSpan packed, size_t count, Pack pack) {
    for (size_t i = 0; i < count; ++i) {
        const auto value = pack(frame.data() + i * kFrom);
        std::memcpy(packed.data() + i * sizeof value, &value, sizeof value);
    }
}

}  // namespace

// One-byte pictures keep their depth whatever is wanted. The others become 24-bit unless the
// wanted depth has alpha.
Depth UnpackedFilmDepth(const FilmPicture& picture, Depth wanted) {
    if (picture.packing == FilmPacking::OneByte) return picture.oneByteDepth;
    return HasAlpha(wanted) ? wanted : Depth::Rgb24;
}

bool UnpackFilmPixels(ByteSpan file, const FilmPicture& picture, Depth wanted, MutableByteSpan frame) {
    const StillShape shape{picture.width, picture.height, UnpackedFilmDepth(picture, wanted)};
    // The order matters: the shape has to be sane before its byte count is compared with the
    // frame.
    if (picture.packing == FilmPacking::Unreadable || !shape.IsSane() || frame.size() < shape.Bytes()) {
        return false;
    }
    const uint64_t rowBytes = PackedBytes(picture.packing) * shape.width;
    const uint64_t pitch = rowBytes + (picture.rowPadding == kUndefinedFilmField ? 0 : picture.rowPadding);
    // The last row needs no padding behind it. With 3 rows of 12 bytes and 4 of padding, 2 * 16 +
    // 12 = 44 bytes are enough after the offset. The sum is made in 64 bits, since offset and
    // padding come from the file. This check is what keeps the row pointers below within the file.
    if (picture.pixelOffset + pitch * (shape.height - 1) + rowBytes > file.size()) return false;

    const auto unpackRow = shape.depth == Depth::Rgba64   ? UnpackRow<8>
                           : shape.depth == Depth::Rgba32 ? UnpackRow<4>
                                                          : UnpackRow<3>;
    const bool topDown = picture.orientation == 0 || picture.orientation == 2;
    for (int y = 0; y < shape.height; ++y) {
        // A file with its top row first fills the frame from its last row down.
        const int row = topDown ? shape.height - 1 - y : y;
        unpackRow(picture, &file[static_cast<size_t>(picture.pixelOffset + y * pitch)],
                  &frame[row * shape.RowBytes()]);
    }
    // Orientations from 2 up run from the right, so the finished frame is mirrored in place. A
    // failure there makes the whole call fail.
    return picture.orientation < 2 ||
           OrientFrame(frame, shape.width, shape.height, Orientation::Mirror, shape.depth);
}

int FilmBitsPerSample(Depth fileDepth) {
    // A colour depth is shared among three channels and the division drops the spare bits: 32 bits
    // a pixel give 10 a sample, 64 give 21.
    return fileDepth == Depth::Grey ? 8 : static_cast<int>(fileDepth) / 3;
}

Depth FilmWorkingDepth(Depth fileDepth) {
    if (fileDepth == Depth::Grey) return Depth::Grey;
    // Relies on the order of the Depth values. A 32-bit file holds 10 bits a channel, more than a
    // 24-bit frame could supply, so it is packed from 64 bits.
    return fileDepth <= Depth::Rgb24 ? Depth::Rgb24 : Depth::Rgba64;
}

// The frame must be in FilmWorkingDepth of the file's depth, since the source strides of 3 and 8
// bytes below assume it. The results match the left-justified packings that UnpackRow reads.
void PackFilmPixels(const StillShape& file, ByteSpan frame, MutableByteSpan packed) {
    const size_t count = file.PixelCount();
    switch (file.depth) {
        case Depth::Rgb555:
            return PackEach<3>(frame, packed, count, [](const uint8_t* at) {
                // The shift leaves the spare bit lowest, as in FiveBitsLeft.
                const uint32_t word = JoinFields<5>(MakeColor(at[0] << 8, at[1] << 8, at[2] << 8)) << 1;
                return __builtin_bswap16(static_cast<uint16_t>(word));
            });
        case Depth::Rgba32:
            return PackEach<8>(frame, packed, count, [](const uint8_t* at) {
                return __builtin_bswap32(JoinFields<10>(Load<Color>(at)) << 2);
            });
        // Reads only the first 6 of each 8 bytes, which drops the alpha, and swaps nothing, as
        // SixteenBits expects.
        case Depth::Rgb48: return PackEach<8>(frame, packed, count, Load<Color>);
        case Depth::Rgba64:
            return PackEach<8>(frame, packed, count, [](const uint8_t* at) {
                const auto [blue, green, red] = Load<Color>(at);
                // The counterpart of the TwentyOneBits case: blue and the upper 10 bits of green,
                // then red and the lower 6 bits of green.
                return std::array{__builtin_bswap32(uint32_t{green} >> 6 << 22 | uint32_t{blue} << 6),
                                  __builtin_bswap32(uint32_t{red} << 16 | (green & 63u) << 5)};
            });
        default: std::memcpy(packed.data(), frame.data(), file.Bytes());
    }
}

void FilmOrigin::Write(ByteWriter& out) const {
    // The order and the widths belong to the layout of the headers.
    out.Text(path, 100);
    out.Text(date, 12);
    out.Text(time, 12);
}

}  // namespace media
