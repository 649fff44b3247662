// 10-bit Y'CbCr 4:2:2: three samples a little-endian word, three pairs in four words, running on across rows.
#include <new>
#include <vector>

#include "plugins/board/coefficients/coefficients.h"
#include "qtcodecs/codec.h"

namespace qtcodec {
namespace {

qt::ComponentResult Compress(ZarnCodecGlobals& globals, const qt::ImageDescription& d,
                             const qt::PixMap& source, char* data) {
    const size_t rowPairs = static_cast<size_t>(d.width / 2);
    std::vector<uint8_t> work;
    try {
        // The whole frame is first made as 8-bit pairs, two bytes a pixel, because the packing
        // does not stop at row ends.
        work.resize(static_cast<size_t>(d.width) * d.height * 2 + 8);
    } catch (const std::bad_alloc&) {
        // Lack of memory goes back to the caller as a QuickTime result, not as an exception.
        return qt::Error::kMemoryFull;
    }
    for (int y = 0; y < d.height; ++y) {
        media::board::EncodePairs(reinterpret_cast<const uint8_t*>(RowOf(source, d.width, y)),
                                  media::board::PixelOrder::Argb, rowPairs, work.data() + y * rowPairs * 4,
                                  globals.encode);
    }
    // All pairs are packed in one call, since a group of three can straddle two rows: 640 pairs a
    // row make 213 groups and one pair over.
    media::board::PackTenBit(work.data(), rowPairs * d.height, reinterpret_cast<uint8_t*>(data));
    return qt::Error::kNone;
}

qt::ComponentResult Decompress(const ZarnCodecGlobals& globals, const qt::ImageDescription& d,
                               const char* data, const qt::PixMap& target) {
    const size_t rowPairs = static_cast<size_t>(d.width / 2);
    const media::ByteSpan packed(reinterpret_cast<const uint8_t*>(data),
                                 media::board::TenBitBytes(static_cast<size_t>(d.width) * d.height));
    // One row of 8-bit pairs is enough here and is used again for each row.
    std::vector<uint8_t> pairs(rowPairs * 4);
    for (int y = 0; y < d.height; ++y) {
        // The start is counted in pairs from the top of the frame and may fall inside a group.
        // With 640 pairs a row, row 1 starts at pair 640, the second of its group.
        media::board::UnpackTenBit(packed, y * rowPairs, rowPairs, pairs.data());
        media::board::DecodePairs(pairs.data(), rowPairs,
                                  reinterpret_cast<uint8_t*>(RowOf(target, d.width, y)), globals.decode);
    }
    return qt::Error::kNone;
}

}  // namespace

const CodecKind& ThisCodec() {
    static constexpr CodecKind kind{
        .registryKey = board::kCodec10Key,
        .decodeShift = 0,
        .compressedDepth = 24,
        .acceptsDepth = [](int16_t depth) { return depth == 0 || depth == 24; },
        .compressedBytes =
            [](int width, int height, int16_t) {
                // The size follows from the pixel count of the whole frame, not from a sum of row
                // sizes.
                return static_cast<int64_t>(media::board::TenBitBytes(static_cast<size_t>(width) * height));
            },
        .compress = Compress,
        .decompress = Decompress};
    return kind;
}

}  // namespace qtcodec
