/*
 * Moves picture rows between a buffer in memory and the storage of a PixelRow, converting between
 * RGB and Y'CbCr on the way. Load fills either the B, G, R, A row or the planes, and isYuv_ tells
 * which of the two is current; AsYuv and AsBgra convert when the other is wanted. Loops over whole
 * blocks run past the width, so Load and Store pass packed rows through Spare. The place of a row,
 * its field and its chroma is worked out apart from the samples. YUY2 and UYVY rows can also go
 * straight to RGB, with no PixelRow.
 */
#include "libs/media/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

namespace media {
namespace {

using Planes = PixelRow::Planes;

constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint8_t kNeutralChroma = 128;

__m128i Load16(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}
void Store16(uint8_t* bytes, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}
__m128i Words(int value) {
    return _mm_set1_epi16(static_cast<short>(value));
}
__m128i LowBytes(__m128i words) {
    return _mm_and_si128(words, Words(0xFF));
}
__m128i HighBytes(__m128i words) {
    return _mm_srli_epi16(words, 8);
}
// Packing saturates, so both inputs are first cut to words of at most 255, which pass unchanged.
// The bytes of `a` fill the low half of the result, those of `b` the high half.
__m128i EvenBytes(__m128i a, __m128i b) {
    return _mm_packus_epi16(LowBytes(a), LowBytes(b));
}
__m128i OddBytes(__m128i a, __m128i b) {
    return _mm_packus_epi16(HighBytes(a), HighBytes(b));
}
// The mean of each two neighbouring bytes, as words.
__m128i PairMeans(__m128i bytes) {
    // The average rounds up: neighbours 10 and 13 give 12.
    return _mm_avg_epu16(LowBytes(bytes), HighBytes(bytes));
}

// Sixteen pixels, a channel to a register; or eight, with a word for each sample.
struct Channels {
    __m128i first, second, third, fourth;
};

// Separates the channels in two rounds. From B G R A B G R A the first leaves B R B R and G A G A,
// and the second leaves each channel alone, still in pixel order.
Channels LoadQuads(const uint8_t* pixels) {
    const __m128i a = Load16(pixels), b = Load16(pixels + 16);
    const __m128i c = Load16(pixels + 32), d = Load16(pixels + 48);
    const __m128i evenLeft = EvenBytes(a, b), evenRight = EvenBytes(c, d);
    const __m128i oddLeft = OddBytes(a, b), oddRight = OddBytes(c, d);
    return {EvenBytes(evenLeft, evenRight), EvenBytes(oddLeft, oddRight), OddBytes(evenLeft, evenRight),
            OddBytes(oddLeft, oddRight)};
}

// Undoes LoadQuads: bytes are interleaved to first-second and third-fourth pairs, then the pairs
// to whole pixels.
void StoreQuads(uint8_t* pixels, const Channels& c) {
    const __m128i frontLeft = _mm_unpacklo_epi8(c.first, c.second);
    const __m128i frontRight = _mm_unpackhi_epi8(c.first, c.second);
    const __m128i backLeft = _mm_unpacklo_epi8(c.third, c.fourth);
    const __m128i backRight = _mm_unpackhi_epi8(c.third, c.fourth);
    Store16(pixels, _mm_unpacklo_epi16(frontLeft, backLeft));
    Store16(pixels + 16, _mm_unpackhi_epi16(frontLeft, backLeft));
    Store16(pixels + 32, _mm_unpacklo_epi16(frontRight, backRight));
    Store16(pixels + 48, _mm_unpackhi_epi16(frontRight, backRight));
}

// Runs `matrix` on both halves of sixteen pixels. It gets each sample in the high byte of a word and answers
// in words, which are clamped to bytes. The fourth channel passes through.
template <typename Matrix>
Channels ApplyMatrix(const Channels& c, Matrix matrix) {
    // With zero as the low byte, a sample s becomes the word s * 256. The high half of its product
    // with a factor scaled by 8192 is then s * factor * 32, a result with five fraction bits.
    const __m128i zero = _mm_setzero_si128();
    const Channels left = matrix(_mm_unpacklo_epi8(zero, c.first), _mm_unpacklo_epi8(zero, c.second),
                                 _mm_unpacklo_epi8(zero, c.third));
    const Channels right = matrix(_mm_unpackhi_epi8(zero, c.first), _mm_unpackhi_epi8(zero, c.second),
                                  _mm_unpackhi_epi8(zero, c.third));
    // Packing reads the words as signed and clamps them: -20 becomes 0 and 300 becomes 255. A
    // matrix may therefore overshoot a byte, but not a signed word.
    return {_mm_packus_epi16(left.first, right.first), _mm_packus_epi16(left.second, right.second),
            _mm_packus_epi16(left.third, right.third), c.fourth};
}

// Both matrices keep five fraction bits until the final shift.
constexpr int kFraction = 5;
constexpr int kOne = 1 << kFraction;

// Scales by 256 * 32 = 8192 and rounds to the nearest: 255.0 / 219 becomes 9539. Adding 0.5 rounds
// properly for positive values only, so the matrices subtract their negative terms. Factors stay
// below 4, or the word would turn negative in a signed multiply.
constexpr int FactorOf(double value) {
    return static_cast<int>(value * 256 * kOne + 0.5);
}

__m128i Factor(double value) {
    return Words(FactorOf(value));
}

// From Y'CbCr to R'G'B', each sample taken in the high byte of a word.
struct YuvToRgbFactors {
    int luma, blueFromU, greenFromU, greenFromV, redFromV;
};
constexpr YuvToRgbFactors kYuvToRgb{FactorOf(255.0 / 219), FactorOf(2.017232), FactorOf(0.391762),
                                    FactorOf(0.812968), FactorOf(1.596027)};
// Takes off the scaled black level, 596, and adds half a unit, 16, for rounding: -580 in all. Y 16
// gives 596 - 580 = 16, which shifts down to 0, and Y 235 gives 8756 - 580 = 8176, which shifts
// down to 255.
constexpr int kLumaOffset = kOne / 2 - static_cast<int>(16 * 255.0 / 219 * kOne);

// Works in steps of 16, so a width of 20 reads and writes 32 pixels. The planes and the target
// need that room.
void YuvToBgra(const Planes& planes, uint8_t* bgra, int width) {
    const auto matrix = [](__m128i y, __m128i u, __m128i v) {
        const __m128i luma = _mm_add_epi16(_mm_mulhi_epu16(y, Words(kYuvToRgb.luma)), Words(kLumaOffset));
        // Flipping the top bit turns a sample centred on 128 into a signed one centred on 0, so
        // neutral chroma adds nothing. The products below must be signed for the same reason,
        // while luma uses the unsigned multiply.
        u = _mm_xor_si128(u, Words(0x8000));
        v = _mm_xor_si128(v, Words(0x8000));
        const __m128i blue = _mm_add_epi16(luma, _mm_mulhi_epi16(u, Words(kYuvToRgb.blueFromU)));
        const __m128i green =
            _mm_sub_epi16(_mm_sub_epi16(luma, _mm_mulhi_epi16(u, Words(kYuvToRgb.greenFromU))),
                          _mm_mulhi_epi16(v, Words(kYuvToRgb.greenFromV)));
        const __m128i red = _mm_add_epi16(luma, _mm_mulhi_epi16(v, Words(kYuvToRgb.redFromV)));
        // The arithmetic shift keeps the sign, so that a negative result reaches the clamp in
        // ApplyMatrix as negative and ends as 0.
        return Channels{_mm_srai_epi16(blue, kFraction),
                        _mm_srai_epi16(green, kFraction),
                        _mm_srai_epi16(red, kFraction),
                        {}};
    };
    for (int x = 0; x < width; x += 16) {
        const Channels yuva{Load16(planes.y + x), Load16(planes.u + x), Load16(planes.v + x),
                            Load16(planes.alpha + x)};
        StoreQuads(bgra + 4 * x, ApplyMatrix(yuva, matrix));
    }
}

void BgraToYuv(const uint8_t* bgra, const Planes& planes, int width) {
    const auto matrix = [](__m128i b, __m128i g, __m128i r) {
        const auto part = [](__m128i channel, double factor) {
            // The multiply is unsigned because a sample of 128 or more sets the top bit of its
            // word and would count as negative otherwise.
            return _mm_mulhi_epu16(channel, Factor(factor));
        };
        const auto finish = [](__m128i sum, int offset) {
            // Adds the offset and half a unit before dropping the fraction. White has luma parts
            // 2095 + 4113 + 798 = 7006; with 16 * 32 + 16 = 528 that is 7534, and 7534 >> 5 is
            // 235.
            return _mm_srai_epi16(_mm_add_epi16(sum, Words(offset * kOne + kOne / 2)), kFraction);
        };
        const __m128i y =
            _mm_add_epi16(_mm_add_epi16(part(r, 0.256788), part(g, 0.504129)), part(b, 0.097906));
        // The factors of each chroma sum cancel out, here 3598 - 2384 - 1214 = 0, so that greys
        // get neutral chroma.
        const __m128i u =
            _mm_sub_epi16(_mm_sub_epi16(part(b, 0.439216), part(g, 0.290993)), part(r, 0.148223));
        const __m128i v =
            _mm_sub_epi16(_mm_sub_epi16(part(r, 0.439216), part(g, 0.367788)), part(b, 0.071427));
        return Channels{finish(y, 16), finish(u, kNeutralChroma), finish(v, kNeutralChroma), {}};
    };
    for (int x = 0; x < width; x += 16) {
        const Channels yuva = ApplyMatrix(LoadQuads(bgra + 4 * x), matrix);
        Store16(planes.y + x, yuva.first);
        Store16(planes.u + x, yuva.second);
        Store16(planes.v + x, yuva.third);
        Store16(planes.alpha + x, yuva.fourth);
    }
}

// A pair of pixels lies as Y0 U Y1 V when luma is first, else as U Y0 V Y1. Either way the chroma
// bytes come out as U V U V, one word to a pair.
void Unpack422(const uint8_t* packed, bool lumaFirst, const Planes& planes, int width) {
    for (int x = 0; x < width; x += 16) {
        const __m128i a = Load16(packed + 2 * x), b = Load16(packed + 2 * x + 16);
        const __m128i chroma = lumaFirst ? OddBytes(a, b) : EvenBytes(a, b);
        const __m128i u = LowBytes(chroma), v = HighBytes(chroma);
        Store16(planes.y + x, lumaFirst ? EvenBytes(a, b) : OddBytes(a, b));
        // Both pixels of a pair get the same sample: a U of 0x5A becomes the word 0x5A5A.
        Store16(planes.u + x, _mm_or_si128(u, _mm_slli_epi16(u, 8)));
        Store16(planes.v + x, _mm_or_si128(v, _mm_slli_epi16(v, 8)));
    }
}

// Each pair stores the mean of its two chroma samples. At an odd width the last pair takes in one
// sample past the row, which ExtendRow must have filled before.
void Pack422(const Planes& planes, bool lumaFirst, uint8_t* packed, int width) {
    for (int x = 0; x < width; x += 16) {
        const __m128i luma = Load16(planes.y + x);
        const __m128i chroma =
            _mm_or_si128(PairMeans(Load16(planes.u + x)), _mm_slli_epi16(PairMeans(Load16(planes.v + x)), 8));
        const __m128i even = lumaFirst ? luma : chroma, odd = lumaFirst ? chroma : luma;
        Store16(packed + 2 * x, _mm_unpacklo_epi8(even, odd));
        Store16(packed + 2 * x + 16, _mm_unpackhi_epi8(even, odd));
    }
}

// The bytes of a 4:2:2 row that exist: an odd row has its whole last pair only where it is padded.
size_t StoredBytes422(const PictureShape& shape) {
    const size_t padded = PaddedRowBytes(shape.layout, shape.width);
    return shape.Pitch() >= padded ? padded : RowBytes(shape.layout, shape.width);
}

// The planes in the order in which a 4:4:4 layout stores them.
Planes InStoredOrder(PixelLayout layout, const Planes& p) {
    // Only the pointers change places, so one mapping serves both SplitQuads and JoinQuads: for
    // Uyva the first byte of a pixel goes to, or comes from, the U plane.
    if (layout == PixelLayout::Uyva) return {p.u, p.y, p.v, p.alpha};
    if (layout == PixelLayout::Vuya) return {p.v, p.u, p.y, p.alpha};
    return p;
}

void SplitQuads(const uint8_t* quads, const Planes& planes, int width) {
    for (int x = 0; x < width; x += 16) {
        const Channels c = LoadQuads(quads + 4 * x);
        Store16(planes.y + x, c.first);
        Store16(planes.u + x, c.second);
        Store16(planes.v + x, c.third);
        Store16(planes.alpha + x, c.fourth);
    }
}

void JoinQuads(const Planes& planes, uint8_t* quads, int width) {
    for (int x = 0; x < width; x += 16) {
        StoreQuads(quads + 4 * x, {Load16(planes.y + x), Load16(planes.u + x), Load16(planes.v + x),
                                   Load16(planes.alpha + x)});
    }
}

// Both move four bytes at a time, except for the last pixel, where that would leave the row.
void TriplesToQuadsByPixel(const uint8_t* triples, uint8_t* quads, int width) {
    // The four bytes read include the first of the next pixel, which the OR turns into an alpha of
    // 0xFF. The last pixel is handled after the loop, so the width must be at least 1.
    for (int x = 0; x < width - 1; ++x, triples += 3, quads += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, triples, 4);
        pixel |= kOpaque;
        std::memcpy(quads, &pixel, 4);
    }
    std::memcpy(quads, triples, 3);
    quads[3] = 0xFF;
}

void QuadsToTriplesByPixel(const uint8_t* quads, uint8_t* triples, int width) {
    // Each copy spills its alpha byte into the next triple, and the next copy overwrites it. The
    // steps must therefore run forwards, and the last may write three bytes only.
    for (int x = 0; x < width - 1; ++x, triples += 3, quads += 4) std::memcpy(triples, quads, 4);
    std::memcpy(triples, quads, 3);
}

// Four pixels a step, which reads or writes 16 bytes of triples where 12 are used: the steps stop while
// two more pixels follow, and the rest go by pixel. The result is the same byte for byte.
constexpr int kPixelsLeftForWideSteps = 6;

__attribute__((target("ssse3"))) void TriplesToQuadsBySsse3(const uint8_t* triples, uint8_t* quads,
                                                            int width) {
    // An index of -1 gives a zero byte, which leaves the alpha places free for the OR with
    // `opaque`.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    int x = 0;
    // Six pixels hold 18 bytes, enough for a read of 16, while five hold only 15. A width of 10
    // takes steps at 0 and 4 and leaves two pixels for the loop by pixel, which needs at least
    // one.
    for (; x + kPixelsLeftForWideSteps <= width; x += 4) {
        Store16(quads + 4 * x, _mm_or_si128(_mm_shuffle_epi8(Load16(triples + 3 * x), spread), opaque));
    }
    TriplesToQuadsByPixel(triples + 3 * x, quads + 4 * x, width - x);
}

__attribute__((target("ssse3"))) void QuadsToTriplesBySsse3(const uint8_t* quads, uint8_t* triples,
                                                            int width) {
    const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + kPixelsLeftForWideSteps <= width; x += 4) {
        // The last four bytes of each store are zeros; the next step or the loop by pixel
        // overwrites them.
        Store16(triples + 3 * x, _mm_shuffle_epi8(Load16(quads + 4 * x), gather));
    }
    QuadsToTriplesByPixel(quads + 4 * x, triples + 3 * x, width - x);
}

// Asks the processor once and keeps the answer. The functions marked with a target use
// instructions it may lack, so their callers must test first.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

__attribute__((target("avx2"))) __m256i Words256(int value) {
    return _mm256_set1_epi16(static_cast<short>(value));
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Sixteen pixels a step, straight from the pairs to B, G, R or B, G, R, A bytes, with the arithmetic of
// YuvToBgra: each sample lands in the high byte of a word of its own, as ApplyMatrix hands the planes'
// samples on, and both pixels of a pair take its chroma, as Unpack422 gives it them. So the bytes are those
// through the planes. The last step of a row that does not end on one overlaps the step before, since a pixel
// depends on its pair alone. At least 16 pixels, in whole pairs.
__attribute__((target("avx2"))) void Packed422ToRgbByAvx2(const uint8_t* packed, bool lumaFirst,
                                                          uint8_t* target, bool triples, int width) {
    const __m256i highBytes = Words256(0xFF00), signs = Words256(0x8000), opaque = Words256(0xFF);
    const __m256i luma = Words256(kYuvToRgb.luma), lumaOffset = Words256(kLumaOffset);
    const __m256i blueFromU = Words256(kYuvToRgb.blueFromU), greenFromU = Words256(kYuvToRgb.greenFromU);
    const __m256i greenFromV = Words256(kYuvToRgb.greenFromV), redFromV = Words256(kYuvToRgb.redFromV);
    // In each half, the first eight bytes with the next eight taken in turn.
    const __m256i alternate = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1,
                                               9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    const __m256i dropAlpha = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1,
                                               2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    // Chroma words lie as U0 V0 U1 V1. kCb picks words 0, 0, 2, 2 and gives U0 U0 U1 U1; kCr picks
    // 1, 1, 3, 3 and gives V0 V0 V1 V1.
    constexpr int kCb = _MM_SHUFFLE(2, 2, 0, 0), kCr = _MM_SHUFFLE(3, 3, 1, 1);
    const size_t pixelBytes = triples ? 3 : 4;
    for (int step = 0; step < width; step += 16) {
        // A width of 18 gives x = 0 and then 2, so pixels 2-15 are written twice with the same
        // bytes and nothing lands past the row. An even width keeps x at the start of a pair.
        const int x = std::min(step, width - 16);
        const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + 2 * x));
        const __m256i y = lumaFirst ? _mm256_slli_epi16(pairs, 8) : _mm256_and_si256(pairs, highBytes);
        const __m256i chroma = lumaFirst ? _mm256_and_si256(pairs, highBytes) : _mm256_slli_epi16(pairs, 8);
        const __m256i u =
            _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(chroma, kCb), kCb), signs);
        const __m256i v =
            _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(chroma, kCr), kCr), signs);
        const __m256i base = _mm256_add_epi16(_mm256_mulhi_epu16(y, luma), lumaOffset);
        const __m256i blue = _mm256_add_epi16(base, _mm256_mulhi_epi16(u, blueFromU));
        const __m256i green = _mm256_sub_epi16(_mm256_sub_epi16(base, _mm256_mulhi_epi16(u, greenFromU)),
                                               _mm256_mulhi_epi16(v, greenFromV));
        const __m256i red = _mm256_add_epi16(base, _mm256_mulhi_epi16(v, redFromV));
        // Each half holds eight pixels: pixels 0-7, then 8-15.
        const __m256i blueGreen = _mm256_shuffle_epi8(
            _mm256_packus_epi16(_mm256_srai_epi16(blue, kFraction), _mm256_srai_epi16(green, kFraction)),
            alternate);
        // Packs work within each half, which holds eight reds and then eight alphas until
        // `alternate` interleaves them.
        const __m256i redAlpha =
            _mm256_shuffle_epi8(_mm256_packus_epi16(_mm256_srai_epi16(red, kFraction), opaque), alternate);
        // Pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i front = _mm256_unpacklo_epi16(blueGreen, redAlpha);
        const __m256i back = _mm256_unpackhi_epi16(blueGreen, redAlpha);
        uint8_t* const out = target + pixelBytes * x;
        if (!triples) {
            // 0x20 joins the lower halves, pixels 0-3 and 4-7, and 0x31 the upper ones, 8-11 and
            // 12-15.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                _mm256_permute2x128_si256(front, back, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                                _mm256_permute2x128_si256(front, back, 0x31));
        } else {
            const __m256i frontTriples = _mm256_shuffle_epi8(front, dropAlpha);
            const __m256i backTriples = _mm256_shuffle_epi8(back, dropAlpha);
            const __m128i a = _mm256_castsi256_si128(frontTriples), b = _mm256_castsi256_si128(backTriples);
            const __m128i c = _mm256_extracti128_si256(frontTriples, 1);
            const __m128i d = _mm256_extracti128_si256(backTriples, 1);
            // Each register holds twelve bytes and four zeros, so shifted neighbours can be joined
            // by OR, as 12 + 4, 8 + 8 and 4 + 12 bytes. The 48 bytes are exactly sixteen triples.
            Store16(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
            Store16(out + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
            Store16(out + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
        }
    }
}

void TriplesToQuads(const uint8_t* triples, uint8_t* quads, int width) {
    HasSsse3() ? TriplesToQuadsBySsse3(triples, quads, width) : TriplesToQuadsByPixel(triples, quads, width);
}

void QuadsToTriples(const uint8_t* quads, uint8_t* triples, int width) {
    HasSsse3() ? QuadsToTriplesBySsse3(quads, triples, width) : QuadsToTriplesByPixel(quads, triples, width);
}

// Repeats the last pixel, so that averaging across the end of the row does not take in stale samples.
void ExtendRow(const Planes& planes, int width) {
    // Three copies cover the widest average, four pixels to a 4:1:1 sample: at width 5 the second
    // sample takes pixels 4-7, of which 5-7 are copies of 4.
    for (uint8_t* plane : {planes.y, planes.u, planes.v}) std::memset(plane + width, plane[width - 1], 3);
}

bool IsBottomUp(const PictureShape& shape) {
    // RGB rows lie bottom first unless flipped; Y'CbCr rows lie top first unless flipped.
    return IsYuv(shape.layout) == shape.flipped;
}

// Whether the first stacked field holds the rows 1, 3, 5 ... of the woven buffer.
bool FirstFieldIsOdd(const PictureShape& shape) {
    // Top-down, the top field is the woven rows 0, 2, 4, so StackedTopFirst answers false.
    // Bottom-up at an even height, the top picture row is the last woven one, an odd row, and the
    // answer turns round.
    return (shape.fields == FieldStorage::StackedTopFirst) == IsBottomUp(shape);
}

// When a stacked 4:2:0 picture has an odd number of rows in a field, one chroma row falls between the bottom
// of one field and the top of the other. It belongs to the first; the second borrows the next one.
bool BorrowsChroma(const PictureShape& shape, int storedRow) {
    // At height 6 the fields are stored rows 0-2 and 3-5. Row 3 would share chroma row 1 with row
    // 2 of the other field, so it borrows. At height 2 no row follows stored row 1, which keeps
    // chroma row 0.
    return shape.fields != FieldStorage::Woven && storedRow == shape.height / 2 && storedRow % 2 &&
           storedRow + 1 < shape.height;
}

struct ChromaOffsets {
    size_t u, v;
};

ChromaOffsets ChromaRowOffsets(const PictureShape& shape, int storedRow) {
    const ChromaPlane plane = ChromaPlaneOf(shape);
    // The borrowing adds one: at height 6, stored row 3 gets 3 / 2 + 1 = 2, the chroma row of rows
    // 4 and 5. Other planar layouts have a chroma row for each luma row.
    const int row =
        shape.layout == PixelLayout::Yv12 ? storedRow / 2 + BorrowsChroma(shape, storedRow) : storedRow;
    const size_t first = shape.Pitch() * shape.height + plane.pitch * row;
    const size_t second = first + plane.pitch * plane.rows;
    // Yuv411 has its U plane first; the other planar layouts have V first.
    return shape.layout == PixelLayout::Yuv411 ? ChromaOffsets{first, second} : ChromaOffsets{second, first};
}

}  // namespace

int StoredRow(const PictureShape& shape, int pictureRow) {
    const int woven = IsBottomUp(shape) ? shape.height - 1 - pictureRow : pictureRow;
    const int fieldRows = shape.height / 2;
    // At an odd height the last woven row belongs to neither field and keeps its place. For a
    // top-down picture of height 7 with the top field first, row 6 stays at 6, row 4 goes to 2 and
    // row 1 to 3.
    if (shape.fields == FieldStorage::Woven || woven >= 2 * fieldRows) return woven;
    return woven / 2 + ((woven % 2 != 0) == FirstFieldIsOdd(shape) ? 0 : fieldRows);
}

// Undoes StoredRow: in the same picture of height 7, stored row 3 gives 2 * 0 + 1 = 1. At height 1
// there are no field rows, and the range test keeps the remainder from dividing by zero.
int PictureRow(const PictureShape& shape, int storedRow) {
    const int fieldRows = shape.height / 2;
    int woven = storedRow;
    if (shape.fields != FieldStorage::Woven && storedRow < 2 * fieldRows) {
        woven = 2 * (storedRow % fieldRows) + ((storedRow < fieldRows) == FirstFieldIsOdd(shape));
    }
    return IsBottomUp(shape) ? shape.height - 1 - woven : woven;
}

ChromaPlane ChromaPlaneOf(const PictureShape& shape) {
    const auto height = static_cast<size_t>(shape.height);
    // Both sizes round up, so a height of 5 has three chroma rows. The chroma pitch follows from
    // the luma pitch, not from the width.
    if (shape.layout == PixelLayout::Yv12) return {(shape.Pitch() + 1) / 2, (height + 1) / 2};
    return {(shape.Pitch() + 3) / 4, height};
}

// The rows must not overlap: a step writes twice what it reads and would destroy samples still to
// come.
void DoubleSamples(const uint8_t* samples, uint8_t* doubled, int count) {
    for (int x = 0; x < count; x += 16) {
        const __m128i block = Load16(samples + x);
        Store16(doubled + 2 * x, _mm_unpacklo_epi8(block, block));
        Store16(doubled + 2 * x + 16, _mm_unpackhi_epi8(block, block));
    }
}

void HalveSamples(const uint8_t* samples, uint8_t* halved, int count) {
    for (int x = 0; x < count; x += 16) {
        // Both blocks are read before the store, and later steps read further on than anything
        // written so far, which makes work in place possible.
        Store16(halved + x, _mm_packus_epi16(PairMeans(Load16(samples + 2 * x)),
                                             PairMeans(Load16(samples + 2 * x + 16))));
    }
}

// The storage holds the four planes, the B, G, R, A row and a spare row of the same size.
PixelRow::PixelRow(int width)
    : width_(width),
      stride_(static_cast<size_t>(width / kBlock + 2) * kBlock),
      storage_(12 * stride_, 0xFF) {}

// stride_ is a multiple of kBlock and at least 33 above the width, so the block loops and the
// three bytes from ExtendRow stay within their plane.
Planes PixelRow::YuvPlanes() {
    uint8_t* const base = storage_.data();
    return {base, base + stride_, base + 2 * stride_, base + 3 * stride_};
}

Planes PixelRow::NewYuv() {
    isYuv_ = true;
    return YuvPlanes();
}

// Converts before NewYuv sets the flag, since the flag decides whether to convert. The row is
// extended on each call because a caller may have filled the planes through NewYuv.
Planes PixelRow::AsYuv() {
    if (!isYuv_) BgraToYuv(Bgra(), YuvPlanes(), width_);
    ExtendRow(YuvPlanes(), width_);
    return NewYuv();
}

uint8_t* PixelRow::AsBgra() {
    // From here the planes are out of date, and a later AsYuv computes them again from these
    // bytes.
    if (isYuv_) YuvToBgra(YuvPlanes(), Bgra(), width_);
    isYuv_ = false;
    return Bgra();
}

void PixelRow::Load(const PictureShape& shape, const uint8_t* pixels, int storedRow) {
    using enum PixelLayout;
    const uint8_t* const row = pixels + shape.Pitch() * storedRow;
    if (!IsYuv(shape.layout)) return LoadRgb(shape.layout, row);
    // Planar layouts need the whole picture, as their chroma lies outside the luma row.
    if (IsPlanar(shape.layout)) return LoadPlanar(shape, pixels, storedRow);

    const Planes planes = NewYuv();
    if (shape.layout == Yuy2 || shape.layout == Uyvy) {
        const size_t bytes = StoredBytes422(shape);
        // Unpack422 reads blocks of 32 bytes, which could pass the end of the picture; the copy
        // takes only the bytes that exist.
        std::memcpy(Spare(), row, bytes);
        Unpack422(Spare(), shape.layout == Yuy2, planes, width_);
        // A last pair cut short has no V byte, and the unpacked one is left over in Spare. The
        // pixel takes the V of its neighbour, or neutral chroma when it is alone.
        if (bytes % 4) planes.v[width_ - 1] = width_ > 1 ? planes.v[width_ - 2] : kNeutralChroma;
        return;
    }
    if (shape.layout == Yuv444) {
        // The expansion sets each fourth byte to 0xFF, so SplitQuads fills the alpha plane as
        // opaque.
        TriplesToQuads(row, Spare(), width_);
    } else {
        std::memcpy(Spare(), row, RowBytes(shape.layout, width_));
    }
    SplitQuads(Spare(), InStoredOrder(shape.layout, planes), width_);
}

void PixelRow::Store(const PictureShape& shape, uint8_t* pixels, int storedRow) {
    using enum PixelLayout;
    uint8_t* const row = pixels + shape.Pitch() * storedRow;
    if (!IsYuv(shape.layout)) return StoreRgb(shape.layout, row);
    if (IsPlanar(shape.layout)) return StorePlanar(shape, pixels, storedRow);

    if (shape.layout == Yuy2 || shape.layout == Uyvy) {
        // Packing writes whole blocks into Spare, and only the bytes that belong to the row go on
        // to the picture.
        Pack422(AsYuv(), shape.layout == Yuy2, Spare(), width_);
        std::memcpy(row, Spare(), StoredBytes422(shape));
        return;
    }
    JoinQuads(InStoredOrder(shape.layout, AsYuv()), Spare(), width_);
    if (shape.layout == Yuv444) {
        QuadsToTriples(Spare(), row, width_);
    } else {
        std::memcpy(row, Spare(), RowBytes(shape.layout, width_));
    }
}

bool PixelRow::Converts422ToRgb(PixelLayout from, PixelLayout to, int width) {
    using enum PixelLayout;
    return (from == Yuy2 || from == Uyvy) && (to == Bgr24 || to == Bgra32) && width >= 16 && width % 2 == 0 &&
           HasAvx2();
}

// Checks nothing itself: callers must have a true answer from Converts422ToRgb for the same
// layouts and width. `row` is the start of the row, not of the picture.
void PixelRow::Convert422ToRgb(PixelLayout from, const uint8_t* row, PixelLayout to, uint8_t* target,
                               int width) {
    Packed422ToRgbByAvx2(row, from == PixelLayout::Yuy2, target, to == PixelLayout::Bgr24, width);
}

void PixelRow::LoadRgb(PixelLayout layout, const uint8_t* row) {
    isYuv_ = false;
    LoadRgbAsBgra(layout, row, Bgra(), width_);
}

void PixelRow::LoadRgbAsBgra(PixelLayout layout, const uint8_t* row, uint8_t* bgra, int width) {
    const auto put = [bgra](int x, uint32_t pixel) { std::memcpy(bgra + 4 * x, &pixel, 4); };
    switch (layout) {
        case PixelLayout::Grey:
            // The product repeats the sample in three bytes: 0x40 gives 0xFF404040.
            for (int x = 0; x < width; ++x) put(x, row[x] * 0x010101u | kOpaque);
            break;
        case PixelLayout::Rgb555:
            for (int x = 0; x < width; ++x) {
                const uint32_t word = row[2 * x] | row[2 * x + 1] << 8;
                // Moves each five-bit channel to the top of its own byte. The next line repeats
                // its upper three bits below, so that 31 becomes 255 and 16 becomes 132.
                const uint32_t high = (word & 0x1F) << 3 | (word & 0x3E0) << 6 | (word & 0x7C00) << 9;
                put(x, high | (high >> 5 & 0x070707) | kOpaque);
            }
            break;
        case PixelLayout::Bgr24: TriplesToQuads(row, bgra, width); break;
        case PixelLayout::Bgra64:
            // Keeps the high byte of each 16-bit sample, which comes second in memory.
            for (int i = 0; i < 4 * width; ++i) bgra[i] = row[2 * i + 1];
            break;
        default: std::memcpy(bgra, row, RowBytes(layout, width));
    }
}

void PixelRow::StoreRgb(PixelLayout layout, uint8_t* row) {
    StoreBgraAsRgb(AsBgra(), layout, row, width_);
}

void PixelRow::StoreBgraAsRgb(const uint8_t* bgra, PixelLayout layout, uint8_t* row, int width) {
    switch (layout) {
        case PixelLayout::Grey:
            for (int x = 0; x < width; ++x, bgra += 4) {
                // The weights add up to 256, so white stays 255; the 128 rounds to the nearest.
                row[x] = static_cast<uint8_t>((29 * bgra[0] + 150 * bgra[1] + 77 * bgra[2] + 128) >> 8);
            }
            break;
        case PixelLayout::Rgb555:
            for (int x = 0; x < width; ++x, bgra += 4) {
                // Drops the low three bits of each channel, which gives back the exact value that
                // LoadRgbAsBgra widened: 132 becomes 16 again.
                const auto word =
                    static_cast<uint16_t>(bgra[0] >> 3 | bgra[1] >> 3 << 5 | bgra[2] >> 3 << 10);
                std::memcpy(row + 2 * x, &word, 2);
            }
            break;
        case PixelLayout::Bgr24: QuadsToTriples(bgra, row, width); break;
        case PixelLayout::Bgra64:
            // Writing the byte twice multiplies it by 257, so 255 becomes 65535, and loading it
            // again gives the same byte.
            for (int i = 0; i < 4 * width; ++i) row[2 * i] = row[2 * i + 1] = bgra[i];
            break;
        default: std::memcpy(row, bgra, RowBytes(layout, width));
    }
}

void PixelRow::LoadPlanar(const PictureShape& shape, const uint8_t* pixels, int storedRow) {
    const Planes planes = NewYuv();
    std::memcpy(planes.y, pixels + shape.Pitch() * storedRow, width_);
    const auto spread = [&](const uint8_t* chroma, uint8_t* plane) {
        if (shape.layout == PixelLayout::Yv12) {
            // DoubleSamples reads 16 at a time, so the chroma goes through Spare to keep those
            // reads off the picture's end.
            std::memcpy(Spare(), chroma, (width_ + 1) / 2);
            DoubleSamples(Spare(), plane, (width_ + 1) / 2);
        } else {
            // The last fill may pass the width by up to three samples, within the room of the
            // plane.
            for (int x = 0; x < width_; x += 4) std::memset(plane + x, chroma[x / 4], 4);
        }
    };
    const ChromaOffsets offsets = ChromaRowOffsets(shape, storedRow);
    spread(pixels + offsets.u, planes.u);
    spread(pixels + offsets.v, planes.v);
}

void PixelRow::StorePlanar(const PictureShape& shape, uint8_t* pixels, int storedRow) {
    const Planes planes = AsYuv();
    std::memcpy(pixels + shape.Pitch() * storedRow, planes.y, width_);
    const bool is420 = shape.layout == PixelLayout::Yv12;
    // The shared chroma row belongs to the other field, and blending here would mix the two. The
    // luma is already stored.
    if (is420 && BorrowsChroma(shape, storedRow)) return;

    const int count = is420 ? (width_ + 1) / 2 : (width_ + 3) / 4;
    const auto gather = [&](const uint8_t* plane, uint8_t* chroma) {
        uint8_t* const samples = Spare();
        // Halves enough samples for the second round of 4:1:1: width 5 gives four and then two.
        // 4:2:0 uses the first three of them.
        HalveSamples(plane, samples, (width_ + 3) / 2);
        if (!is420) HalveSamples(samples, samples, count);
        // An even row overwrites the chroma and the odd row after it blends in, rounding up: 100
        // and 103 give 102. In the other order the even row would wipe out the odd one's share.
        if (is420 && storedRow % 2) {
            for (int x = 0; x < count; ++x)
                chroma[x] = static_cast<uint8_t>((chroma[x] + samples[x] + 1) / 2);
        } else {
            std::memcpy(chroma, samples, count);
        }
    };
    const ChromaOffsets offsets = ChromaRowOffsets(shape, storedRow);
    gather(planes.u, pixels + offsets.u);
    gather(planes.v, pixels + offsets.v);
}

}  // namespace media
