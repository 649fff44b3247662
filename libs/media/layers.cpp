/*
 * Fills, copies, fades and blends pictures whose pixels carry unmultiplied alpha in the top byte.
 * Rows are handled four pixels at a time with SSE2, using unaligned access, and what remains one
 * by one. LayOver chooses a method for each four by their alphas and keeps the general division
 * for mixed ones.
 */
#include "libs/media/layers.h"

#include <emmintrin.h>

#include <algorithm>

namespace media {
namespace {

constexpr size_t kLanes = 4;

__m128i Load(const uint32_t* pixels) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

void Store(uint32_t* pixels, __m128i four) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), four);
}

__m128i AlphaMask() {
    return _mm_set1_epi32(static_cast<int>(kAlphaMask));
}

// `alphas` must be zero outside the alpha bits, as whole pixels are compared after masking.
bool AllAlphasAre(__m128i four, __m128i alphas) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(four, AlphaMask()), alphas)) == 0xFFFF;
}

// Rounded division of each 16-bit lane by 255.
__m128i Divide255(__m128i products) {
    // Holds for products up to 255 * 255, where adding 128 still fits in 16 bits.
    return _mm_mulhi_epu16(_mm_add_epi16(products, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels with a channel in each 16-bit lane.
__m128i BlendTwo(__m128i upper, __m128i lower) {
    // Copies each pixel's alpha, its highest lane, over all four of its lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(upper, 0xFF), 0xFF);
    const __m128i rest = _mm_xor_si128(alpha, _mm_set1_epi16(255));
    // The two weights add up to 255, so the sum cannot exceed 255 * 255.
    return Divide255(_mm_add_epi16(_mm_mullo_epi16(upper, alpha), _mm_mullo_epi16(lower, rest)));
}

__m128i OverOpaque(__m128i upper, __m128i lower) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i left = BlendTwo(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
    const __m128i right = BlendTwo(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
    // Blending alpha like a colour gives a wrong value, 191 for 128 over 255, so it is overwritten
    // with full alpha.
    return _mm_or_si128(_mm_packus_epi16(left, right), AlphaMask());
}

// The colours are averaged by each layer's share of the resulting alpha. Alpha 128 over 128 weighs
// 32640 and 16256, together 48896, which makes an alpha of 192. Returning early for a clear upper
// pixel also keeps `total` from being zero.
uint32_t Over(uint32_t upper, uint32_t lower) {
    if (AlphaOf(upper) == 0) return lower;
    const auto upperWeight = static_cast<uint32_t>(AlphaOf(upper) * 255);
    const auto lowerWeight = static_cast<uint32_t>(AlphaOf(lower) * (255 - AlphaOf(upper)));
    const uint32_t total = upperWeight + lowerWeight;
    uint32_t result = (total + 127) / 255 << kAlphaShift;
    for (int shift = 0; shift < kAlphaShift; shift += 8) {
        const uint32_t sum = (upper >> shift & 0xFF) * upperWeight + (lower >> shift & 0xFF) * lowerWeight;
        result |= (sum + total / 2) / total << shift;
    }
    return result;
}

}  // namespace

void FillPicture(const PictureView& picture, uint32_t pixel) {
    for (int y = 0; y < picture.height; ++y) std::fill_n(picture.Row(y).data(), picture.width, pixel);
}

// Copies only the top left area that both pictures have.
void CopyPicture(const PictureView& source, const PictureView& target) {
    for (int y = 0; y < std::min(source.height, target.height); ++y) {
        std::copy_n(source.Row(y).data(), std::min(source.width, target.width), target.Row(y).data());
    }
}

bool IsOpaque(const PictureView& picture) {
    for (int y = 0; y < picture.height; ++y) {
        const auto row = picture.Row(y);
        __m128i common = AlphaMask();
        size_t x = 0;
        for (; x + kLanes <= row.size(); x += kLanes) common = _mm_and_si128(common, Load(row.data() + x));
        // A single pixel is spread over all four lanes, so one test per row covers it too.
        for (; x < row.size(); ++x) common = _mm_and_si128(common, _mm_set1_epi32(static_cast<int>(row[x])));
        if (!AllAlphasAre(common, AlphaMask())) return false;
    }
    return true;
}

void MakeOpaque(std::span<uint32_t> row) {
    size_t x = 0;
    for (; x + kLanes <= row.size(); x += kLanes) {
        Store(row.data() + x, _mm_or_si128(Load(row.data() + x), AlphaMask()));
    }
    for (; x < row.size(); ++x) row[x] |= kAlphaMask;
}

void FadeAlpha(std::span<uint32_t> row, int opacity) {
    size_t x = 0;
    for (; x + kLanes <= row.size(); x += kLanes) {
        const __m128i four = Load(row.data() + x);
        // Each alpha sits alone in the low half of its 32-bit lane. The zero upper half stays zero
        // through the rounding.
        const __m128i faded =
            Divide255(_mm_mullo_epi16(_mm_srli_epi32(four, kAlphaShift), _mm_set1_epi32(opacity)));
        Store(row.data() + x,
              _mm_or_si128(_mm_andnot_si128(AlphaMask(), four), _mm_slli_epi32(faded, kAlphaShift)));
    }
    for (; x < row.size(); ++x) row[x] = WithAlpha(row[x], Multiply255(AlphaOf(row[x]), opacity));
}

void LayOver(std::span<const uint32_t> upper, std::span<uint32_t> lower) {
    const size_t count = std::min(upper.size(), lower.size());
    const uint32_t* const above = upper.data();
    uint32_t* const below = lower.data();
    size_t x = 0;
    for (; x + kLanes <= count; x += kLanes) {
        const __m128i top = Load(above + x);
        const __m128i bottom = Load(below + x);
        // Clear pixels leave the lower row as it is, so the store is skipped.
        if (AllAlphasAre(top, _mm_setzero_si128())) continue;
        // OverOpaque is valid only over four opaque pixels, since it sets full alpha.
        if (AllAlphasAre(bottom, AlphaMask())) {
            Store(below + x, OverOpaque(top, bottom));
        } else if (AllAlphasAre(top, AlphaMask())) {
            Store(below + x, top);
        } else {
            // With mixed alphas each pixel has a divisor of its own.
            for (size_t at = x; at < x + kLanes; ++at) below[at] = Over(above[at], below[at]);
        }
    }
    for (; x < count; ++x) below[x] = Over(above[x], below[x]);
}

}  // namespace media
