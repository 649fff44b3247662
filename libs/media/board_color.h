// The HD board's colour arithmetic: its coefficients, the lane tables that conversions add up, and its
// Y'CbCr 4:2:2 layouts of 8 and 10 bits. Shared by the board's file plug-in and its codecs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "libs/media/bytes.h"

namespace media::board {

// The user may change these. Each term of a conversion to RGB is gain × (sample − offset).
using YuvToRgb = std::array<double, 14>;  // red Y, Cr; blue Y, Cb; green Y, Cb, Cr: gain and offset each
using RgbToYuv = std::array<double, 12>;  // Y, Cb, Cr: the weights of R, G, B, then the offset

inline constexpr YuvToRgb kDefaultYuvToRgb = {1.164, 16.0,  1.596, 128.0,  1.164, 16.0,   2.017,
                                              128.0, 1.164, 16.0,  -0.392, 128.0, -0.813, 128.0};
inline constexpr RgbToYuv kDefaultRgbToYuv = {0.257, 0.504, 0.098, 16.0,   -0.148, -0.291,
                                              0.439, 128.0, 0.439, -0.368, -0.071, 128.0};

// Stored as little-endian doubles. Nothing unless the value is whole and every number finite.
std::optional<YuvToRgb> ParseYuvToRgb(ByteSpan stored);
std::optional<RgbToYuv> ParseRgbToYuv(ByteSpan stored);
Bytes StoreCoefficients(std::span<const double> values);

// Four signed 16-bit lanes; lane k of a sum becomes byte k of the output, clamped to 0..255.
using Lanes = std::array<int16_t, 4>;

// Lanes in the order Cb, Y0, Cr, Y1 of a 4:2:2 pair; the pair's chroma is its first pixel's.
struct EncodeTables {
    Lanes red0[256], green0[256], blue0[256], bias0;
    Lanes red1[256], green1[256], blue1[256], bias1;
};
EncodeTables BuildEncodeTables(const RgbToYuv& weights);

// Byte order of a 32-bit pixel: the host's blue, green, red, alpha, or the codecs' alpha, red, green, blue.
enum class PixelOrder { Bgra, Argb };

struct DecodeTables {
    Lanes y[256], cb[256], cr[256];
    int shift = 0;  // of each lane's sum; the tables are scaled by 1 << shift
};
DecodeTables BuildDecodeTables(const YuvToRgb& gains, PixelOrder order, int shift);

// One row each. A pair is four bytes Cb, Y0, Cr, Y1; a pixel four bytes in `order`, the alpha byte 0.
void DecodePairs(const uint8_t* pairs, size_t count, uint8_t* pixels, const DecodeTables& tables);
void EncodePairs(const uint8_t* pixels, PixelOrder order, size_t count, uint8_t* pairs,
                 const EncodeTables& tables);

// The 10-bit layout: little-endian words of three samples in bits 0-9, 10-19 and 20-29; four words hold
// three pairs as (Cb0 Y0 Cr0) (Y1 Cb1 Y2) (Cr1 Y3 Cb2) (Y4 Cr2 Y5). Pairs run on across rows.
constexpr size_t TenBitBytes(size_t pixels) {
    return pixels * 8 / 3;
}

// Each 8-bit sample widens to 10 bits, taking as its low bits the top two bits of the sample before it in
// its pair (Cb takes Y1's). Writes only whole words: count + count / 3 of them.
void PackTenBit(const uint8_t* pairs, size_t count, uint8_t* packed);
// The top eight bits of each sample of `count` pairs from `firstPair` on; samples beyond `packed` read as 0.
void UnpackTenBit(ByteSpan packed, size_t firstPair, size_t count, uint8_t* pairs);

}  // namespace media::board
