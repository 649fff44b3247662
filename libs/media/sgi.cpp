/*
 * Converts between SGI image files, which store big-endian samples plane by plane, and frames with
 * interleaved pixels. ParseSgiHeader fills the SgiHeader that DecodeSgiPixels relies on to find
 * and unpack rows. For writing, BuildSgiHeader gives the 512 bytes that precede the uncompressed
 * planes from PixelsToSgiPlanes. Rows keep their stored order and 16-bit samples their byte order
 * in both directions.
 */
#include "libs/media/sgi.h"

namespace media {
namespace {

constexpr uint16_t kMagic = 474;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kNameBytes = 80;
constexpr int32_t kMapOnly = 3;  // the file holds a colour map and no picture
constexpr uint8_t kLiteralPacket = 0x80;

size_t SampleBytes(Depth depth) {
    return depth == Depth::Rgba64 ? 2 : 1;
}

size_t PlaneCount(Depth depth) {
    return BytesPerPixel(depth) / SampleBytes(depth);
}

// Where in a pixel a plane's sample lies: the planes are red, green, blue, alpha.
size_t SampleOffset(Depth depth, size_t plane) {
    // Colour pixels hold blue first, so red goes to sample 2 and blue to 0, while alpha stays at
    // 3. In Rgba64 red therefore begins at byte 4.
    return (depth != Depth::Grey && plane < 3 ? 2 - plane : plane) * SampleBytes(depth);
}

// The two steps decide the direction: a wide target step spreads a plane over pixels, a wide
// source step gathers it from them.
void CopySamples(const uint8_t* source, size_t sourceStep, uint8_t* target, size_t targetStep, size_t count,
                 size_t sampleBytes) {
    for (size_t byte = 0; byte < sampleBytes; ++byte) {
        for (size_t i = 0; i < count; ++i) target[i * targetStep + byte] = source[i * sourceStep + byte];
    }
}

// The low seven bits of a packet are a count, and the high bit tells literal bytes from a repeated
// one: 0x83 copies three bytes, 0x05 0x7F writes 0x7F five times. A zero count before the row is
// full, or a count beyond its end, fails. Samples must be single bytes, which ParseSgiHeader
// ensures by refusing run-length files with two.
bool UnpackRow(ByteReader packed, MutableByteSpan row) {
    while (!row.empty()) {
        const uint8_t packet = packed.U8();
        const size_t count = packet & ~kLiteralPacket;
        if (count == 0 || count > row.size()) return false;
        if (packet & kLiteralPacket) {
            std::ranges::copy(packed.Take(count), row.begin());
        } else {
            std::ranges::fill(row.first(count), packed.U8());
        }
        row = row.subspan(count);
    }
    return packed.Ok();
}

// The samples of one row, counted through all planes; empty when the file does not hold them.
ByteSpan StoredRow(ByteSpan file, const SgiHeader& header, uint64_t index, Bytes& room) {
    ByteReader in(file, std::endian::big);
    if (!header.runLength) {
        in.Seek(kHeaderBytes + index * room.size());
        return in.Take(room.size());
    }
    const auto tableEntry = [&](uint64_t entry) {
        in.Seek(kHeaderBytes + entry * sizeof(uint32_t));
        return in.U32();
    };
    const uint32_t start = tableEntry(index);
    // The table of lengths follows the whole table of starts. With 3 planes of 100 rows, row 5 of
    // plane 1 has index 105, its start in entry 105 and its length in entry 405.
    const uint32_t length = tableEntry(PlaneCount(header.shape.depth) * header.shape.height + index);
    in.Seek(start);
    // The result points into room, so it lasts until the next row is unpacked there.
    return UnpackRow(in.Take(length), room) ? ByteSpan(room) : ByteSpan();
}

}  // namespace

// A file too short for a header is not called foreign; ParseSgiHeader reports it as corrupt.
bool HasForeignSgiMagic(ByteSpan file) {
    return file.size() >= kHeaderBytes && ByteReader(file, std::endian::big).U16() != kMagic;
}

// Skips the magic number without checking it, which is left to HasForeignSgiMagic. The header is
// written only on success.
SgiError ParseSgiHeader(ByteSpan file, SgiHeader& header) {
    if (file.size() < kHeaderBytes) return SgiError::Corrupt;
    ByteReader in(file, std::endian::big);
    in.Skip(sizeof kMagic);
    const int storage = in.U8();
    const int sampleBytes = in.U8();
    const int dimension = in.U16();
    const int width = in.I16();
    const int height = in.I16();
    const int planes = in.U16();
    const int32_t lowest = in.I32();
    in.Skip(8 + kNameBytes);
    const int32_t colorMap = in.I32();

    if (storage == 1 && sampleBytes == 2) return SgiError::Unsupported;
    const bool knownPlanes = dimension == 2 ? planes == 1 : dimension == 3 && (planes == 3 || planes == 4);
    if (storage > 1 || !IsSanePictureSize(width, height) || sampleBytes < 1 || sampleBytes > 2 ||
        !knownPlanes || lowest < 0 || (colorMap != 0 && colorMap != kMapOnly)) {
        return SgiError::Corrupt;
    }
    if (colorMap == kMapOnly || (sampleBytes == 2 && planes != 4)) return SgiError::Unsupported;
    // The depth is the number of bits in a pixel: 1 byte in 3 planes gives 24, 2 bytes in 4 planes
    // 64.
    header = {{width, height, static_cast<Depth>(sampleBytes * planes * 8)}, storage == 1};
    return SgiError::None;
}

bool DecodeSgiPixels(ByteSpan file, const SgiHeader& header, MutableByteSpan frame) {
    const StillShape& shape = header.shape;
    if (frame.size() < shape.Bytes()) return false;
    const size_t sampleBytes = SampleBytes(shape.depth);
    Bytes room(shape.width * sampleBytes);
    for (int y = 0; y < shape.height; ++y) {
        for (size_t plane = 0; plane < PlaneCount(shape.depth); ++plane) {
            const ByteSpan row = StoredRow(file, header, plane * shape.height + y, room);
            // On failure the frame keeps the rows that were already copied.
            if (row.empty()) return false;
            CopySamples(row.data(), sampleBytes,
                        &frame[y * shape.RowBytes() + SampleOffset(shape.depth, plane)],
                        BytesPerPixel(shape.depth), shape.width, sampleBytes);
        }
    }
    return true;
}

Bytes BuildSgiHeader(const StillShape& shape, std::string_view name) {
    const bool grey = shape.depth == Depth::Grey;
    ByteWriter out(std::endian::big);
    out.U16(kMagic);
    out.U8(0);  // plain storage
    out.U8(static_cast<uint8_t>(SampleBytes(shape.depth)));
    // Grey is written with two dimensions and colour with three, the same pairing that
    // ParseSgiHeader accepts.
    out.U16(grey ? 2 : 3);
    out.U16(static_cast<uint16_t>(shape.width));
    out.U16(static_cast<uint16_t>(shape.height));
    out.U16(static_cast<uint16_t>(PlaneCount(shape.depth)));
    out.U32(0);                     // the lowest value,
    out.U32(grey ? 255 : 1 << 24);  // and as the highest the number of colours
    out.Zeros(4);
    out.Text(name, kNameBytes);
    out.Zeros(kHeaderBytes - out.Size());
    return out.Take();
}

// Treats the frame as one run of pixels with no gaps between rows, and needs room in planes for
// PixelCount() samples of each plane.
void PixelsToSgiPlanes(const StillShape& shape, ByteSpan frame, MutableByteSpan planes) {
    const size_t sampleBytes = SampleBytes(shape.depth);
    for (size_t plane = 0; plane < PlaneCount(shape.depth); ++plane) {
        CopySamples(&frame[SampleOffset(shape.depth, plane)], BytesPerPixel(shape.depth),
                    &planes[plane * shape.PixelCount() * sampleBytes], sampleBytes, shape.PixelCount(),
                    sampleBytes);
    }
}

}  // namespace media
