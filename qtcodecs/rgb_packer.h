// Packed RGB frames, three bytes a pixel (four at depth 32), in the order that `kRed` ... name.
#pragma once

#include "qtcodecs/codec.h"

namespace qtcodec {

// Positions of red, green and blue in a stored pixel.
template <int kRed, int kGreen, int kBlue>
struct RgbPacker {
    // A source pixel is four bytes with red, green and blue at 1, 2 and 3; byte 0 is not stored.
    // The template arguments say where each colour lands in the three stored bytes.
    static qt::ComponentResult Compress(ZarnCodecGlobals&, const qt::ImageDescription& d,
                                        const qt::PixMap& source, char* data) {
        // The output pointer runs on from row to row, so stored rows have no padding: 3 × 2 pixels
        // take 18 bytes.
        auto* out = reinterpret_cast<uint8_t*>(data);
        for (int y = 0; y < d.height; ++y) {
            const auto* pixel = reinterpret_cast<const uint8_t*>(RowOf(source, d.width, y));
            for (int x = 0; x < d.width; ++x, pixel += 4, out += 3) {
                out[kRed] = pixel[1];
                out[kGreen] = pixel[2];
                out[kBlue] = pixel[3];
            }
        }
        return qt::Error::kNone;
    }

    // The destination's alpha stays as it was.
    static qt::ComponentResult Decompress(const ZarnCodecGlobals&, const qt::ImageDescription& d,
                                          const char* data, const qt::PixMap& target) {
        const auto* in = reinterpret_cast<const uint8_t*>(data);
        // At depth 32 the step is four bytes and the fourth is passed over, since the colour
        // positions lie within the first three.
        const int stored = d.depth == 32 ? 4 : 3;
        for (int y = 0; y < d.height; ++y) {
            auto* pixel = reinterpret_cast<uint8_t*>(RowOf(target, d.width, y));
            for (int x = 0; x < d.width; ++x, pixel += 4, in += stored) {
                pixel[1] = in[kRed];
                pixel[2] = in[kGreen];
                pixel[3] = in[kBlue];
            }
        }
        return qt::Error::kNone;
    }

    // Widening the width first keeps the product in 64 bits. At depth 24, 1920 × 1080 gives
    // 6,220,800 bytes.
    static constexpr CodecKind kKind{
        .registryKey = nullptr,
        .decodeShift = 0,
        .compressedDepth = 24,
        .acceptsDepth = [](int16_t depth) { return depth == 24 || depth == 32; },
        .compressedBytes = [](int width, int height,
                              int16_t depth) { return int64_t{width} * height * (depth == 32 ? 4 : 3); },
        .compress = Compress,
        .decompress = Decompress};
};

}  // namespace qtcodec
