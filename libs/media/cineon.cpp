/*
 * Reads and writes the header that stands before the pixels of a Cineon file. The parser tells the
 * byte order from the first byte, visits the fixed offsets below, holds the other channels against
 * the first, and turns bit depth and packing code into a FilmPacking. The builder writes the same
 * layout from front to back, in big-endian order. Both go by kImageAt and kDataFormatAt, so a
 * change to either moves those fields for reading and writing alike.
 */
#include "libs/media/cineon.h"

#include <array>

namespace media {
namespace {

constexpr uint32_t kMagic = 0x802A5FD7;
constexpr uint32_t kSectionBytes = 1024;
constexpr uint32_t kUndefinedFloat = 0x7F800000;

// Where the parts of the header start.
constexpr size_t kImageAt = 192;
constexpr size_t kColorimetryAt = 420;
constexpr size_t kDataFormatAt = 680;
constexpr size_t kSourceNameAt = 720;
constexpr size_t kPitchAt = 972;
constexpr size_t kFrameRateAt = 1072;

enum Packing : uint8_t { kTight = 0, kHalfLeft = 3, kHalfRight = 4, kWordLeft = 5, kWordRight = 6 };

struct Channel {
    explicit Channel(ByteReader& in) : vendor(in.U8()), color(in.U8()), bits(in.U8()) {
        in.Skip(1);
        for (uint32_t& value : extent) value = in.U32();
    }

    // Members are initialised in the order they are declared, and each takes the next byte from
    // the reader, so this order is the order in the file.
    uint8_t vendor, color, bits;
    std::array<uint32_t, 6> extent;  // width, height, and the range of values
};

FilmPacking PackingOf(int channels, int bits, int packing) {
    using enum FilmPacking;
    // Samples of 8 bits fill whole bytes, so the packing code plays no part. A single channel is
    // readable at this depth only.
    if (bits == 8) return channels == 1 ? OneByte : ThreeBytes;
    if (channels == 1) return Unreadable;
    const bool left = packing == kHalfLeft || packing == kWordLeft;
    const bool right = packing == kHalfRight || packing == kWordRight;
    if (bits == 5 && (packing == kHalfLeft || packing == kHalfRight))
        return left ? FiveBitsLeft : FiveBitsRight;
    if (bits == 10 && (left || right)) return left ? TenBitsLeft : TenBitsRight;
    if (bits == 21 && left) return TwentyOneBits;
    return bits == 16 ? SixteenBits : Unreadable;
}

// Writes the 28 bytes that Channel reads back: four single bytes and six words of 32 bits. At 10
// bits the highest value is 1023.
void WriteChannel(ByteWriter& out, const StillShape& file, int bits) {
    out.U8(0);
    out.U8(1);
    out.U8(static_cast<uint8_t>(bits));
    out.U8(0);
    out.I32(file.width);
    out.I32(file.height);
    const auto highest = static_cast<float>((1 << bits) - 1);
    for (const float limit : {0.0f, 0.0f, highest, highest}) out.F32(limit);
}

}  // namespace

CineonError ParseCineonHeader(ByteSpan file, FilmPicture& picture) {
    if (file.size() < kCineonHeaderBytes) return CineonError::Corrupt;
    // The magic number begins with 0x80 only when its high byte comes first; the full comparison
    // below then settles whether it is one at all. The assignment also resets what an earlier
    // parse left in `picture`.
    picture = {.bigEndian = file[0] == kMagic >> 24};
    ByteReader in(file, picture.bigEndian ? std::endian::big : std::endian::little);
    if (in.U32() != kMagic) return CineonError::Corrupt;
    picture.pixelOffset = in.U32();

    in.Seek(kImageAt);
    picture.orientation = in.U8();
    picture.channels = in.U8();
    in.Skip(2);
    const Channel first(in);
    if (picture.orientation >= 8 || picture.channels == 0) return CineonError::Corrupt;
    if ((picture.channels != 1 && picture.channels != 3) || first.vendor != 0)
        return CineonError::Unsupported;
    if (first.color >= 7) return CineonError::Corrupt;
    // Each Channel built here moves the reader on by one descriptor. Size and value range must
    // agree, as `picture` has room for one size only.
    for (int channel = 1; channel < picture.channels; ++channel) {
        if (Channel(in).extent != first.extent) return CineonError::Unsupported;
    }

    in.Seek(kDataFormatAt);
    const int interleave = in.U8();
    const int packing = in.U8();
    in.Skip(2);
    picture.rowPadding = in.U32();
    if (interleave > 2 || (packing == kTight && first.bits != 8 && first.bits != 16)) {
        return CineonError::Unsupported;
    }
    // Must come before the casts to int below, since the file can hold any 32-bit value here.
    if (!IsSanePictureSize(first.extent[0], first.extent[1])) return CineonError::Corrupt;

    picture.width = static_cast<int>(first.extent[0]);
    picture.height = static_cast<int>(first.extent[1]);
    picture.bitsPerSample = first.bits;
    picture.halfWords = packing == kHalfLeft || packing == kHalfRight;
    // With any other interleave the packing stays as the reset above left it.
    if (interleave == 0) picture.packing = PackingOf(picture.channels, first.bits, packing);
    return CineonError::None;
}

Bytes BuildCineonHeader(const StillShape& file, const FilmOrigin& origin) {
    ByteWriter out(std::endian::big);
    // The difference is unsigned, so positions must be asked for in rising order and never lie
    // behind what is already written.
    const auto advanceTo = [&](size_t position) { out.Zeros(position - out.Size()); };
    const auto undefinedFloatsAt = [&](size_t position, int count) {
        advanceTo(position);
        for (int i = 0; i < count; ++i) out.U32(kUndefinedFloat);
    };
    const int bits = FilmBitsPerSample(file.depth);

    out.U32(kMagic);
    out.U32(kCineonHeaderBytes);
    out.U32(kSectionBytes);  // generic,
    out.U32(kSectionBytes);  // industry,
    out.U32(0);              // and user section
    out.U32(static_cast<uint32_t>(kCineonHeaderBytes + file.Bytes()));
    out.Text("V4.5", 8);
    origin.Write(out);

    advanceTo(kImageAt);
    out.U8(1);  // bottom row first
    out.U8(file.depth == Depth::Grey ? 1 : 3);
    out.Zeros(2);
    // Three descriptors are written for grey pictures too; the channel count above says how many
    // of them count.
    for (int channel = 0; channel < 3; ++channel) WriteChannel(out, file, bits);
    undefinedFloatsAt(kColorimetryAt, 8);

    advanceTo(kDataFormatAt);
    out.U8(0);  // the channels of a pixel lie together
    // Whole bytes need no filling. Samples of 5 bits share a 16-bit half word, other depths a
    // 32-bit word, in both cases pushed to the left, which PackingOf accepts for 5, 10 and 21
    // bits.
    out.U8(bits % 8 == 0 ? kTight : bits == 5 ? kHalfLeft : kWordLeft);
    advanceTo(kSourceNameAt);
    origin.Write(out);
    undefinedFloatsAt(kPitchAt, 3);
    undefinedFloatsAt(kFrameRateAt, 1);
    advanceTo(kCineonHeaderBytes);
    return out.Take();
}

}  // namespace media
