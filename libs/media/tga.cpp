/*
 * Turns TGA files into frames with the bottom row first, and builds the header of a plain file.
 * ParseTgaHeader comes first: it rejects the pixel sizes that the decoders have no case for, and
 * DecodeTgaPixels relies on that. From there DecodeTo picks a template by stored and target pixel
 * size, DecodeRows puts the rows in their places, and PixelStream unpacks the runs and converts
 * pixels through a colour function, either ColorAt or a look-up in the map.
 */
#include "libs/media/tga.h"

namespace media {
namespace {

enum ImageType : uint8_t { kMapped = 1, kTrueColor = 2, kGrey = 3, kRunLength = 8 };

constexpr uint8_t kTopDown = 0x20;
constexpr uint8_t kRepeatPacket = 0x80;
constexpr uint32_t kOpaque = 0xFF000000;

bool IsColorSize(int bits) {
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// Rounds up, so 15-bit pixels take (15 + 7) / 8 = 2 bytes.
size_t WholeBytes(int bits) {
    return static_cast<size_t>(bits + 7) / 8;
}

// A stored pixel or map entry, blue in the lowest bits.
template <size_t kBytes>
auto ColorAt(const uint8_t* stored) {
    std::conditional_t<kBytes == 8, uint64_t, uint32_t> value = 0;
    if constexpr (kBytes == 1) {
        value = kOpaque | stored[0] * 0x010101u;
    } else if constexpr (kBytes == 2) {
        const uint32_t word = stored[0] | stored[1] << 8;
        // Each 5-bit colour moves to the top of its byte and the low three bits stay zero, so 31
        // becomes 248. The top bit of the word is not used.
        value = kOpaque | (word & 0x7C00) << 9 | (word & 0x03E0) << 6 | (word & 0x001F) << 3;
    } else if constexpr (kBytes == 3) {
        value = kOpaque | stored[2] << 16 | stored[1] << 8 | stored[0];
    } else {
        std::memcpy(&value, stored, kBytes);
    }
    return value;
}

// Empty when the map is cut short.
std::vector<uint32_t> ReadColorMap(ByteSpan file, const TgaHeader& header) {
    // Indexed by the entry size less one; ParseTgaHeader lets only 1 to 4 bytes through for an
    // indexed picture.
    constexpr uint32_t (*kReaders[])(const uint8_t*) = {ColorAt<1>, ColorAt<2>, ColorAt<3>, ColorAt<4>};
    const size_t entryBytes = WholeBytes(header.mapEntryBits);
    ByteReader in(file);
    in.Seek(header.mapOffset);
    const ByteSpan entries = in.Take(entryBytes * header.mapLength);
    if (!in.Ok()) return {};
    // Stored indexes count from mapFirst, so that many zero entries go in front and the look-up
    // needs no offset: with mapFirst 16, the first stored entry becomes map[16].
    std::vector<uint32_t> map(header.mapFirst);
    for (size_t at = 0; at < entries.size(); at += entryBytes) {
        map.push_back(kReaders[entryBytes - 1](&entries[at]));
    }
    return map;
}

// Hands out the stored pixels a row at a time. Packets run on across the ends of rows.
template <size_t kFrom, size_t kTo, typename ColorOf>
class PixelStream {
public:
    // Plain data starts as one packet of the whole picture, so StartPacket is not reached for it.
    // Pixels can be copied unconverted when the sizes match and they are not indexes.
    PixelStream(ByteSpan bytes, const TgaHeader& header, ColorOf colorOf)
        : bytes_(bytes),
          colorOf_(colorOf),
          verbatim_(kFrom == kTo && !header.indexed),
          pending_(header.runLength ? 0 : header.shape.PixelCount()) {}

    bool ReadRow(uint8_t* row, size_t width) {
        while (width > 0) {
            if (pending_ == 0 && !StartPacket()) return false;
            const size_t count = std::min(pending_, width);
            if (bytes_.size() < (repeats_ ? 1 : count) * kFrom) return false;
            repeats_ ? Repeat(row, count) : Copy(row, count);
            pending_ -= count;
            // The colour of a repeat stays at the front until its packet ends, as the next row may
            // still need it: a run of 10 in rows of 6 gives 6 pixels, then 4, and only then is the
            // colour passed over.
            bytes_ = bytes_.subspan(repeats_ ? (pending_ == 0 ? kFrom : 0) : count * kFrom);
            row += count * kTo;
            width -= count;
        }
        return true;
    }

private:
    bool StartPacket() {
        if (bytes_.empty()) return false;
        repeats_ = bytes_[0] & kRepeatPacket;
        // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03
        // announces 4 separate pixels.
        pending_ = (bytes_[0] & ~kRepeatPacket) + 1;
        bytes_ = bytes_.subspan(1);
        return true;
    }

    void Repeat(uint8_t* target, size_t count) const {
        const auto color = colorOf_(bytes_.data());
        for (size_t i = 0; i < count; ++i) std::memcpy(target + i * kTo, &color, kTo);
    }

    void Copy(uint8_t* target, size_t count) const {
        const uint8_t* const source = bytes_.data();
        if (verbatim_) {
            std::memcpy(target, source, count * kTo);
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            const auto color = colorOf_(source + i * kFrom);
            std::memcpy(target + i * kTo, &color, kTo);
        }
    }

    ByteSpan bytes_;
    ColorOf colorOf_;
    bool verbatim_;
    size_t pending_;  // pixels left in the packet; plain data is one long packet
    bool repeats_ = false;
};

template <size_t kFrom, size_t kTo, typename ColorOf>
bool DecodeRows(ByteSpan file, const TgaHeader& header, uint8_t* frame, ColorOf colorOf) {
    PixelStream<kFrom, kTo, ColorOf> pixels(file.subspan(header.pixelOffset), header, colorOf);
    const size_t width = header.shape.width;
    const int height = header.shape.height;
    for (int pass = 0; pass < header.interleave; ++pass) {
        // With 5 rows in 2 passes, the file holds rows 0, 2, 4, 1, 3 in that order.
        for (int y = pass; y < height; y += header.interleave) {
            const int row = header.topDown ? height - 1 - y : y;
            if (!pixels.ReadRow(frame + row * width * kTo, width)) return false;
        }
    }
    return true;
}

template <size_t kFrom, size_t kTo>
bool DecodeColors(ByteSpan file, const TgaHeader& header, uint8_t* frame) {
    return DecodeRows<kFrom, kTo>(file, header, frame, [](const uint8_t* at) { return ColorAt<kFrom>(at); });
}

template <size_t kFrom, size_t kTo>
bool DecodeIndexes(ByteSpan file, const TgaHeader& header, uint8_t* frame) {
    const std::vector<uint32_t> map = ReadColorMap(file, header);
    bool strayed = false;
    const auto lookUp = [&](const uint8_t* at) -> uint32_t {
        const size_t index = kFrom == 1 ? at[0] : at[0] | at[1] << 8;
        if (index < map.size()) return map[index] | kOpaque;
        // A stray index leaves a zero pixel and lets decoding go on, but the whole result is then
        // false.
        strayed = true;
        return 0;
    };
    // The rows must be decoded before the flag is read, since the look-up sets it.
    return DecodeRows<kFrom, kTo>(file, header, frame, lookUp) && !strayed;
}

template <size_t kTo>
bool DecodeTo(ByteSpan file, const TgaHeader& header, uint8_t* frame) {
    // Indexes are at most 16 bits wide, so the larger sizes have no indexed case; 64-bit pixels
    // are handled before this.
    switch (WholeBytes(header.pixelBits)) {
        case 1: return (header.indexed ? DecodeIndexes<1, kTo> : DecodeColors<1, kTo>)(file, header, frame);
        case 2: return (header.indexed ? DecodeIndexes<2, kTo> : DecodeColors<2, kTo>)(file, header, frame);
        case 3: return DecodeColors<3, kTo>(file, header, frame);
        default: return DecodeColors<4, kTo>(file, header, frame);
    }
}

}  // namespace

std::optional<TgaHeader> ParseTgaHeader(ByteSpan file) {
    ByteReader in(file);
    TgaHeader header;
    const size_t idBytes = in.U8();
    const bool hasMap = in.U8() != 0;
    const uint8_t type = in.U8();
    header.mapFirst = in.U16();
    header.mapLength = in.U16();
    header.mapEntryBits = in.U8();
    in.Skip(4);  // the origin
    header.shape.width = in.U16();
    header.shape.height = in.U16();
    header.pixelBits = in.U8();
    const uint8_t descriptor = in.U8();

    const int kind = type & ~kRunLength;
    constexpr int kPasses[] = {1, 2, 4, 2};
    header.shape.depth = static_cast<Depth>(std::max(header.pixelBits, 24));
    header.runLength = type & kRunLength;
    // Without a map, pixels of the mapped type are decoded as colours themselves.
    header.indexed = kind == kMapped && hasMap;
    header.topDown = descriptor & kTopDown;
    header.interleave = kPasses[descriptor >> 6];
    header.simplest = type == kTrueColor && descriptor == 0;
    header.mapOffset = in.Position() + idBytes;
    // A map is stepped over even when the pixels do not index it.
    header.pixelOffset = header.mapOffset + (hasMap ? header.mapLength * WholeBytes(header.mapEntryBits) : 0);

    if (!in.Ok() || kind < kMapped || kind > kGrey || !header.shape.IsSane()) return std::nullopt;
    if (!IsColorSize(header.pixelBits) && header.pixelBits != 64) return std::nullopt;
    if (header.indexed && (header.pixelBits > 16 || !IsColorSize(header.mapEntryBits))) return std::nullopt;
    return header;
}

bool DecodeTgaPixels(ByteSpan file, const TgaHeader& header, Depth depth, MutableByteSpan frame) {
    const bool widens = header.shape.depth == Depth::Rgb24 && depth == Depth::Rgba32;
    if (depth != header.shape.depth && !widens) return false;
    // The offset must lie within the file before DecodeRows takes the subspan there.
    if (header.pixelOffset > file.size() || frame.size() < header.shape.At(depth).Bytes()) return false;
    if (depth == Depth::Rgba64) return DecodeColors<8, 8>(file, header, frame.data());
    return (depth == Depth::Rgb24 ? DecodeTo<3> : DecodeTo<4>)(file, header, frame.data());
}

// The sides must fit in 16 bits, as the casts would cut larger ones.
Bytes BuildTgaHeader(const StillShape& shape) {
    ByteWriter out;
    out.Zeros(2);  // neither an identification nor a map
    out.U8(kTrueColor);
    out.Zeros(9);  // the map's extent, and the origin
    out.U16(static_cast<uint16_t>(shape.width));
    out.U16(static_cast<uint16_t>(shape.height));
    out.U8(static_cast<uint8_t>(shape.depth));
    out.U8(0);  // bottom row first
    return out.Take();
}

}  // namespace media
