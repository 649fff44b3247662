/*
 * Reads and writes the fixed-position header that precedes the pixels of a DPX file.
 * ParseDpxHeader settles the byte order from the first byte, jumps to the image section, lets
 * Element read and check its fields, and only then fills in the picture's size and packing.
 * BuildDpxHeader writes its fields in ascending position, big-endian, with zeros in the gaps.
 */
#include "libs/media/dpx.h"

namespace media {
namespace {

constexpr uint32_t kMagic = 0x53445058;  // "SDPX" when big-endian
constexpr uint32_t kSectionBytes = 1024;

// Where the parts of the header start.
constexpr size_t kEncryptionKeyAt = 660;
constexpr size_t kImageAt = 768;
constexpr size_t kSourceNameAt = 1432;

// The numbers are those stored in the file, and their order matters: Check tests ranges, and a
// value below kRgb counts as one channel.
enum Descriptor : uint8_t { kRed = 1, kGreen, kBlue, kAlpha, kLuminance = 6, kRgb = 50, kRgba, kAbgr };
enum Transfer : uint8_t { kPrintingDensity = 1, kLinear };
enum Packing : uint16_t { kTight, kLeft, kRight };

// One image element as stored. The reads and skips follow the field order, so the reader must
// stand at the element's first byte.
struct Element {
    explicit Element(ByteReader& in) {
        in.Skip(20);  // the sign and the reference values
        descriptor = in.U8();
        transfer = in.U8();
        in.Skip(1);
        bits = in.U8();
        packing = in.U16();
        encoding = in.U16();
        // The element's own data offset; the pixel position is taken from the start of the file
        // header instead.
        in.Skip(4);
        rowPadding = in.U32();
    }

    DpxError Check() const {
        const bool knownContent =
            (descriptor >= kRed && descriptor <= kLuminance) || (descriptor >= kRgb && descriptor <= kAbgr);
        const bool knownBits = bits == 5 || bits == 8 || bits == 10 || bits == 16 || bits == 21;
        if (!knownContent || (transfer != kPrintingDensity && transfer != kLinear) || !knownBits ||
            encoding != 0) {
            return DpxError::Unsupported;
        }
        // Samples of 5, 10 or 21 bits cannot be tight, and 8-bit samples leave nothing to align
        // left. For example, 10 bits with kTight is Corrupt, while 10 bits with kLeft passes.
        const bool contradicts = packing == kTight ? bits % 8 != 0 : packing == kLeft && bits == 8;
        return contradicts ? DpxError::Corrupt : DpxError::None;
    }

    // None unless it holds one channel that can be shown.
    Depth OneByteDepth() const {
        switch (descriptor) {
            case kRed: return Depth::RedOnly;
            case kGreen: return Depth::GreenOnly;
            case kBlue: return Depth::BlueOnly;
            case kAlpha: return Depth::AllChannels;
            case kLuminance: return Depth::Grey;
            default: return Depth::None;
        }
    }

    // Relies on Check having passed: the default case then means 21 bits. Content other than RGB
    // is readable only as a single 8-bit channel, so RGBA gives Unreadable.
    FilmPacking PixelPacking() const {
        using enum FilmPacking;
        if (descriptor != kRgb) return bits == 8 && OneByteDepth() != Depth::None ? OneByte : Unreadable;
        switch (bits) {
            case 5: return FiveBitsLeft;
            case 8: return ThreeBytes;
            case 10: return packing == kRight ? TenBitsRight : TenBitsLeft;
            case 16: return SixteenBits;
            default: return TwentyOneBits;
        }
    }

    int descriptor, transfer, bits, packing, encoding;
    uint32_t rowPadding;
};

// Other programs fill each row up to a whole word without saying so; ours do not. The file's size tells.
uint32_t UnstatedRowPadding(const FilmPicture& picture, size_t fileBytes) {
    if (picture.bitsPerSample % 8 != 0) return 0;
    const uint64_t rowBytes = uint64_t(picture.width) * picture.channels * picture.bitsPerSample / 8;
    // Unsigned negation modulo 4 gives the bytes up to the next word: a row of 10 RGB pixels at 8
    // bits takes 30 bytes, so 2. That is believed only if 32 bytes for every row, plus the pixel
    // offset, equals the file size exactly.
    const auto padding = static_cast<uint32_t>(-rowBytes % 4);
    return picture.pixelOffset + (rowBytes + padding) * picture.height == fileBytes ? padding : 0;
}

void WriteElement(ByteWriter& out, Depth depth) {
    const int bits = FilmBitsPerSample(depth);
    // 255 for 8 bits, 1023 for 10.
    const uint32_t highest = (1u << bits) - 1;
    out.Zeros(12);  // unsigned, and from 0
    out.U32(highest);
    out.F32(static_cast<float>(highest));
    out.U8(depth == Depth::Grey ? kLuminance : kRgb);
    out.U8(kPrintingDensity);  // as transfer characteristic,
    out.U8(kPrintingDensity);  // and as colorimetry
    out.U8(static_cast<uint8_t>(bits));
    // Matches what Check accepts: whole-byte samples are tight, the rest aligned left.
    out.U16(bits % 8 == 0 ? kTight : kLeft);
    out.U16(0);  // not encoded
    out.U32(kDpxHeaderBytes);
}

}  // namespace

DpxError ParseDpxHeader(ByteSpan file, FilmPicture& picture) {
    // Comes first because the byte below and the reads at fixed positions need a full header. The
    // picture is untouched on this return, but later errors leave it partly filled.
    if (file.size() < kDpxHeaderBytes) return DpxError::Corrupt;
    // The magic's first byte is 0x53 in a big-endian file and 0x58 in a little-endian one.
    // Anything else is read as little-endian and fails the magic test.
    picture = {.bigEndian = file[0] == kMagic >> 24};
    ByteReader in(file, picture.bigEndian ? std::endian::big : std::endian::little);
    if (in.U32() != kMagic) return DpxError::BadMagic;
    picture.pixelOffset = in.U32();

    in.Seek(kImageAt);
    picture.orientation = in.U16();
    const int elements = in.U16();
    const uint32_t width = in.U32();
    const uint32_t height = in.U32();
    const Element element(in);
    if (picture.orientation > 3) return DpxError::BadOrientation;
    if (elements == 0) return DpxError::NoElements;
    if (elements != 1) return DpxError::Unsupported;
    // Tested while still unsigned, before the casts to int.
    if (!IsSanePictureSize(width, height)) return DpxError::BadResolution;
    if (const DpxError error = element.Check(); error != DpxError::None) return error;

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = element.descriptor < kRgb ? 1 : element.descriptor == kRgb ? 3 : 4;
    picture.bitsPerSample = element.bits;
    picture.packing = element.PixelPacking();
    picture.oneByteDepth = element.OneByteDepth();
    const bool stated = element.rowPadding != 0 && element.rowPadding != kUndefinedFilmField;
    // Needs the offset, size, channels and bits set above. Zero and the undefined marker both
    // count as not stated.
    picture.rowPadding = stated ? element.rowPadding : UnstatedRowPadding(picture, file.size());
    return DpxError::None;
}

Bytes BuildDpxHeader(const StillShape& file, const FilmOrigin& origin) {
    ByteWriter out(std::endian::big);
    // Positions must not lie behind what is already written, since the unsigned difference would
    // wrap. Keep the sections in ascending order.
    const auto advanceTo = [&](size_t position) { out.Zeros(position - out.Size()); };

    out.U32(kMagic);
    out.U32(kDpxHeaderBytes);
    out.Text("V4.5", 8);
    out.U32(static_cast<uint32_t>(kDpxHeaderBytes + file.Bytes()));
    out.U32(1);              // not the same as the frame before
    out.U32(kSectionBytes);  // generic,
    out.U32(kSectionBytes);  // industry,
    out.U32(0);              // and user section
    origin.Write(out);
    out.Text("Ondrel", 100);
    advanceTo(kEncryptionKeyAt);
    out.U32(kUndefinedFilmField);

    advanceTo(kImageAt);
    out.U16(1);  // bottom row first, as in Cineon files
    out.U16(1);  // element
    out.I32(file.width);
    out.I32(file.height);
    // Leaves the row padding field to the zeros of the next advanceTo, which the parser reads as
    // not stated.
    WriteElement(out, file.depth);

    advanceTo(kSourceNameAt);
    origin.Write(out);
    advanceTo(kDpxHeaderBytes);
    return out.Take();
}

}  // namespace media
