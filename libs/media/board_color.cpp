/*
 * Converts rows between RGB and Y'CbCr 4:2:2 by adding up table entries, and repacks 8-bit samples
 * to and from 10 bits. Stored coefficients are parsed first, then expanded into tables with one
 * entry for each value a sample can take. The row functions look up four 16-bit lanes per sample,
 * add them with SSE2 and clamp the sums to bytes. Decode tables fix the pixel order when they are
 * built, whereas encoding takes it with each row.
 */
#include "libs/media/board_color.h"

#include <emmintrin.h>

#include <cmath>

namespace media::board {
namespace {

template <size_t N>
std::optional<std::array<double, N>> ParseDoubles(ByteSpan stored) {
    if (stored.size() != N * sizeof(double)) return std::nullopt;
    ByteReader bytes(stored);
    std::array<double, N> values;
    for (double& value : values) {
        value = bytes.F64();
        if (!std::isfinite(value)) return std::nullopt;
    }
    return values;
}

// Rounds toward zero, then keeps the low 16 bits: 255 × -0.148 = -37.74 becomes -37.
int16_t Truncated(double value) {
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

__m128i Load(const Lanes& lanes) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes.data()));
}

__m128i LoadPair(const Lanes& low, const Lanes& high) {
    return _mm_unpacklo_epi64(Load(low), Load(high));
}

}  // namespace

std::optional<YuvToRgb> ParseYuvToRgb(ByteSpan stored) {
    return ParseDoubles<14>(stored);
}

std::optional<RgbToYuv> ParseRgbToYuv(ByteSpan stored) {
    return ParseDoubles<12>(stored);
}

Bytes StoreCoefficients(std::span<const double> values) {
    ByteWriter out;
    for (const double value : values) out.F64(value);
    return out.Take();
}

EncodeTables BuildEncodeTables(const RgbToYuv& e) {
    EncodeTables t{};
    for (int i = 0; i < 256; ++i) {
        // Each product is truncated before the sum, so white gets Y = 65 + 128 + 24 + 16 = 233
        // with the default weights, where the exact sum is 235.045.
        const auto term = [i](double weight) { return Truncated(i * weight); };
        t.red0[i] = {term(e[4]), term(e[0]), term(e[8]), 0};
        t.green0[i] = {term(e[5]), term(e[1]), term(e[9]), 0};
        t.blue0[i] = {term(e[6]), term(e[2]), term(e[10]), 0};
        // The second pixel adds only to lane 3, its own Y; the chroma lanes stay 0.
        t.red1[i] = {0, 0, 0, term(e[0])};
        t.green1[i] = {0, 0, 0, term(e[1])};
        t.blue1[i] = {0, 0, 0, term(e[2])};
    }
    t.bias0 = {Truncated(e[7]), Truncated(e[3]), Truncated(e[11]), 0};
    t.bias1 = {0, 0, 0, Truncated(e[3])};
    return t;
}

// The scale keeps `shift` bits of fraction until the terms are summed. Each scaled term must fit
// 16 bits: the default luma gain reaches (255 - 16) × 1.164 = 278.2, which fits at a shift of 6
// but not of 7. The alpha lane is never set and stays 0.
DecodeTables BuildDecodeTables(const YuvToRgb& c, PixelOrder order, int shift) {
    DecodeTables t{};
    t.shift = shift;
    const double scale = 1 << shift;
    // Lanes of the output bytes: where red, green and blue go.
    const int red = order == PixelOrder::Bgra ? 2 : 1;
    const int green = order == PixelOrder::Bgra ? 1 : 2;
    const int blue = order == PixelOrder::Bgra ? 0 : 3;
    for (int i = 0; i < 256; ++i) {
        const auto term = [i, scale](double gain, double offset) {
            return Truncated((i - offset) * gain * scale);
        };
        t.y[i][red] = term(c[0], c[1]);
        t.y[i][blue] = term(c[4], c[5]);
        t.y[i][green] = term(c[8], c[9]);
        t.cb[i][blue] = term(c[6], c[7]);
        t.cb[i][green] = term(c[10], c[11]);
        t.cr[i][red] = term(c[2], c[3]);
        t.cr[i][green] = term(c[12], c[13]);
    }
    return t;
}

void DecodePairs(const uint8_t* pairs, size_t count, uint8_t* pixels, const DecodeTables& t) {
    const __m128i shift = _mm_cvtsi32_si128(t.shift);
    for (size_t i = 0; i < count; ++i, pairs += 4, pixels += 8) {
        // Both pixels share this chroma. The saturating adds hold a large sum at 32767, which at a
        // shift of 6 still comes out as 511 and clamps to 255, where wrapping would turn it
        // negative.
        const __m128i chroma = _mm_adds_epi16(Load(t.cb[pairs[0]]), Load(t.cr[pairs[2]]));
        __m128i sum =
            _mm_adds_epi16(LoadPair(t.y[pairs[1]], t.y[pairs[3]]), _mm_unpacklo_epi64(chroma, chroma));
        // The arithmetic shift keeps the sign, so that packing clamps negative sums to 0.
        sum = _mm_sra_epi16(sum, shift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(sum, sum));
    }
}

void EncodePairs(const uint8_t* pixels, PixelOrder order, size_t count, uint8_t* pairs,
                 const EncodeTables& t) {
    const int r = order == PixelOrder::Bgra ? 2 : 1;
    const int g = order == PixelOrder::Bgra ? 1 : 2;
    const int b = order == PixelOrder::Bgra ? 0 : 3;
    // These additions wrap, so their order does not matter and only the final sum has to fit 16
    // bits.
    const __m128i bias = _mm_add_epi16(Load(t.bias0), Load(t.bias1));
    for (size_t i = 0; i < count; ++i, pixels += 8, pairs += 4) {
        __m128i sum = _mm_add_epi16(bias, _mm_add_epi16(Load(t.red0[pixels[r]]), Load(t.green0[pixels[g]])));
        sum = _mm_add_epi16(sum, _mm_add_epi16(Load(t.blue0[pixels[b]]), Load(t.red1[pixels[4 + r]])));
        sum = _mm_add_epi16(sum, _mm_add_epi16(Load(t.green1[pixels[4 + g]]), Load(t.blue1[pixels[4 + b]])));
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
        std::memcpy(pairs, &packed, 4);
    }
}

void PackTenBit(const uint8_t* pairs, size_t count, uint8_t* packed) {
    uint32_t word = 0;
    int filled = 0;
    // Stores a word at every third sample. What is left at the end is dropped: two pairs are 8
    // samples, of which two words take 6.
    const auto put = [&](uint32_t sample) {
        word |= sample << (10 * filled);
        if (++filled < 3) return;
        std::memcpy(packed, &word, 4);
        packed += 4;
        word = 0;
        filled = 0;
    };
    for (size_t i = 0; i < count; ++i, pairs += 4) {
        const uint32_t cb = pairs[0], y0 = pairs[1], cr = pairs[2], y1 = pairs[3];
        put(cb << 2 | y1 >> 6);
        put(y0 << 2 | cb >> 6);
        put(cr << 2 | y0 >> 6);
        put(y1 << 2 | cr >> 6);
    }
}

void UnpackTenBit(ByteSpan packed, size_t firstPair, size_t count, uint8_t* pairs) {
    const size_t firstSample = firstPair * 4;
    // Jumps to the word that holds the first sample: pair 2 starts at sample 8, so 8 bytes are
    // passed over here and two samples of the third word below.
    packed = packed.subspan(std::min(packed.size(), firstSample / 3 * 4));
    uint32_t word = 0;
    int left = 0;
    const auto take = [&] {
        if (left == 0) {
            // Clearing the word first makes the bytes missing from a short or empty remainder read
            // as 0.
            word = 0;
            const size_t size = std::min<size_t>(4, packed.size());
            std::memcpy(&word, packed.data(), size);
            packed = packed.subspan(size);
            left = 3;
        }
        const auto sample = static_cast<uint8_t>(word >> 2 & 0xFF);
        word >>= 10;
        --left;
        return sample;
    };
    for (size_t i = 0; i < firstSample % 3; ++i) take();
    for (size_t i = 0; i < count * 4; ++i) pairs[i] = take();
}

}  // namespace media::board
