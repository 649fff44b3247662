#include "plugins/effects/glyphfx/pixmaps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace glyphfx {
namespace {

// A frame-sized fill goes around the caches: a whole output frame is larger than they are, and writing
// it through them first reads every line of it in.
constexpr size_t kStreamedFillBytes = size_t{1} << 20;

void FillStreamed(uint32_t* pixels, size_t count, uint32_t color) {
    while (count > 0 && reinterpret_cast<uintptr_t>(pixels) % 16 != 0) {
        *pixels++ = color;
        --count;
    }
    const __m128i value = _mm_set1_epi32(static_cast<int>(color));
    auto* blocks = reinterpret_cast<__m128i*>(pixels);
    for (size_t block = 0; block < count / 4; ++block) _mm_stream_si128(blocks + block, value);
    _mm_sfence();
    std::fill_n(pixels + count / 4 * 4, count % 4, color);
}

}  // namespace

COneBitPixels::COneBitPixels(int width, int height, bool topDown)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_((width_ + 31) / 32 * 4),
      topDown_(topDown) {
    bits_.assign(static_cast<size_t>(stride_) * height_, 0);
}

int COneBitPixels::CountRow(int y, int first, int last) const {
    const uint8_t* row = Row(y);
    int count = 0;
    int x = first;
    while (x <= last && (x & 7)) count += At(x++, y);
    for (; x + 7 <= last; x += 8) count += std::popcount(row[x >> 3]);
    while (x <= last) count += At(x++, y);
    return count;
}

int COneBitPixels::CountBlock(int first, int last, int top, int bottom) const {
    first = std::max(first, 0);
    top = std::max(top, 0);
    last = std::min(last, width_ - 1);
    bottom = std::min(bottom, height_ - 1);
    int count = 0;
    for (int y = top; y <= bottom && first <= last; ++y) count += CountRow(y, first, last);
    return count;
}

void CAlphaPixmap::SetSize(int width, int height) {
    external_ = nullptr;
    oneColor_ = -1;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    own_.assign(static_cast<size_t>(width_) * height_, 0);
}

void CAlphaPixmap::Attach(uint32_t* pixels, int width, int height, bool topDown) {
    oneColor_ = -1;
    own_.clear();
    own_.shrink_to_fit();
    external_ = pixels;
    width_ = width;
    height_ = height;
    topDown_ = topDown;
}

void CAlphaPixmap::Fill(uint32_t color) {
    oneColor_ = color == 0 ? 0 : -1;
    const size_t count = static_cast<size_t>(width_) * height_;
    if (count * sizeof(uint32_t) >= kStreamedFillBytes) {
        FillStreamed(Pixels(), count, color);
    } else if (color == 0 || color == 0xFFFFFFFF) {
        std::memset(Pixels(), color ? 0xFF : 0, count * sizeof(uint32_t));
    } else {
        std::fill_n(Pixels(), count, color);
    }
}

void CAlphaPixmap::MakeShadowImage(const CAlphaPixmap& face, uint32_t color) {
    external_ = nullptr;
    width_ = face.width_;
    height_ = face.height_;
    own_.assign(static_cast<size_t>(width_) * height_, 0);
    const uint32_t colorAlpha = color >> 24;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* source = face.Row(y, kFromTop);
        uint32_t* target = Row(y, kFromTop);
        for (int x = 0; x < width_; ++x) {
            const uint32_t alpha = source[x] >> 24;
            target[x] = alpha ? (color & 0xFFFFFF) | (alpha * colorAlpha / 255) << 24 : 0;
        }
    }
    SetOneColor(color);
}

void CAlphaPixmap::Recolor(uint32_t color) {
    uint32_t* pixels = Pixels();
    for (size_t at = 0, count = static_cast<size_t>(width_) * height_; at < count; ++at) {
        pixels[at] = (pixels[at] & 0xFF000000) | (color & 0xFFFFFF);
    }
    // Transparent pixels now carry the colour too; they weigh nothing.
    oneColor_ = -1;
}

uint32_t BlendOpaque(uint32_t destination, uint32_t source, uint32_t alpha) {
    uint32_t result = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = source >> shift & 0xFF;
        const uint32_t d = destination >> shift & 0xFF;
        result |= ((s * alpha + d * (255 - alpha) + 128) / 255) << shift;
    }
    return result;
}

uint32_t BlendKeepingAlpha(uint32_t destination, uint32_t source, uint32_t alpha) {
    const uint32_t destinationAlpha = destination >> 24;
    if (destinationAlpha == 0) return (source & 0xFFFFFF) | alpha << 24;
    const uint32_t den = (255 - alpha) * destinationAlpha + 255 * alpha;
    uint32_t result = ((den + 128) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = source >> shift & 0xFF;
        const uint32_t d = destination >> shift & 0xFF;
        result |= ((s * alpha * 255 + d * (255 - alpha) * destinationAlpha + den / 2) / den) << shift;
    }
    return result;
}

namespace {

struct Clip {
    int left, top, right, bottom;  // right and bottom excluded
    bool Empty() const { return left >= right || top >= bottom; }
};

Clip ClipTo(const CAlphaPixmap& target, int x, int y, int width, int height) {
    return {std::max(x, 0), std::max(y, 0), std::min(x + width, target.Width()),
            std::min(y + height, target.Height())};
}

// Blends a row of `count` source pixels, each carrying its alpha, into `target`.
template <bool kKeepsAlpha>
inline void BlendPixel(uint32_t& target, uint32_t source) {
    const uint32_t alpha = source >> 24;
    if (alpha == 0) return;
    if (alpha == 255) {
        target = source;
        return;
    }
    target = kKeepsAlpha ? BlendKeepingAlpha(target, source, alpha) : BlendOpaque(target, source, alpha);
}

template <bool kKeepsAlpha>
void DrawImageRows(CAlphaPixmap& target, int x, int y, const CAlphaPixmap& image, const Clip& clip) {
    for (int row = clip.top; row < clip.bottom; ++row) {
        const uint32_t* source = image.Row(row - y, kFromTop) + (clip.left - x);
        uint32_t* pixels = target.Row(row, kFromTop);
        for (int column = clip.left; column < clip.right; ++column)
            BlendPixel<kKeepsAlpha>(pixels[column], *source++);
    }
}

struct Weights {
    uint32_t here, left, above, aboveLeft, total;
    // Dividing by the total as a multiply: exact for every sum below 2^40 / total, and sums stay below 2^18.
    uint64_t inverse;
    uint32_t Share(uint32_t sum) const { return static_cast<uint32_t>(sum * inverse >> 40); }
};

// The bilinear mix of four source pixels, each weighted by its alpha as well.
inline uint32_t Mix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, const Weights& w) {
    // Four equal pixels weigh out to themselves, exactly as the sums below would give.
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    const uint32_t a00 = (p00 >> 24) * w.here, a10 = (p10 >> 24) * w.left;
    const uint32_t a01 = (p01 >> 24) * w.above, a11 = (p11 >> 24) * w.aboveLeft;
    const uint32_t sum = a00 + a10 + a01 + a11;
    if (sum == 0) return 0;
    uint32_t source = w.Share(sum) << 24;
    // A glyph's image is one colour: where the pixels that count agree, the weighted mean is that colour.
    uint32_t color = 0;
    bool oneColor = true;
    for (const uint32_t pixel : {p00, p10, p01, p11}) {
        if (pixel >> 24 == 0) continue;
        if (color == 0) color = (pixel & 0xFFFFFF) | 0x1000000;
        oneColor = oneColor && ((pixel & 0xFFFFFF) | 0x1000000) == color;
    }
    if (oneColor) return source | (color & 0xFFFFFF);
    for (int shift = 0; shift < 24; shift += 8) {
        // At most 255 x 255 x 1024 in each term, so the sum fits 32 bits.
        const uint32_t c = (p00 >> shift & 0xFF) * a00 + (p10 >> shift & 0xFF) * a10 +
                           (p01 >> shift & 0xFF) * a01 + (p11 >> shift & 0xFF) * a11;
        source |= c / sum << shift;
    }
    return source;
}

// The one-colour mix over an output that keeps alpha, four target pixels at a time, with the same integer
// steps as the pixel loop: a pixel over a transparent one, or an opaque one, is the colour with the mixed
// alpha; other pixels take the full blend. Stops before the last incomplete four; `under` and `over`
// advance with the target, and the column before each (`[-1]`) must be readable.
inline uint32_t* BlendOneColorQuads(uint32_t* target, uint32_t* end, const uint32_t*& under,
                                    const uint32_t*& over, uint32_t rgb, const Weights& w) {
    if (w.inverse > UINT32_MAX) return target;
    const __m128i weightsBelow = _mm_set1_epi32(static_cast<int>(w.here | w.left << 16));
    const __m128i weightsAbove = _mm_set1_epi32(static_cast<int>(w.above | w.aboveLeft << 16));
    const __m128i inverse = _mm_set1_epi32(static_cast<int>(w.inverse));
    const __m128i leftMask = _mm_set1_epi32(0x00FF0000);
    const __m128i color = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(0xFF);
    const auto load = [](const uint32_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    for (; end - target >= 4; target += 4, under += 4, over += 4) {
        // Each lane holds a pixel's alpha in its low half and its left neighbour's in its high half.
        const __m128i below = _mm_or_si128(_mm_srli_epi32(load(under), 24),
                                           _mm_and_si128(_mm_srli_epi32(load(under - 1), 8), leftMask));
        const __m128i above = _mm_or_si128(_mm_srli_epi32(load(over), 24),
                                           _mm_and_si128(_mm_srli_epi32(load(over - 1), 8), leftMask));
        const __m128i sum =
            _mm_add_epi32(_mm_madd_epi16(below, weightsBelow), _mm_madd_epi16(above, weightsAbove));
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sum, inverse), 40);
        const __m128i odd = _mm_srli_epi64(_mm_mul_epu32(_mm_srli_epi64(sum, 32), inverse), 40);
        const __m128i alpha = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
        const __m128i keep = _mm_cmpeq_epi32(alpha, zero);
        // Where the letter leaves all four uncovered the output is not even read.
        if (_mm_movemask_ps(_mm_castsi128_ps(keep)) == 0xF) continue;
        const __m128i before = load(target);
        const __m128i source = _mm_or_si128(color, _mm_slli_epi32(alpha, 24));
        const __m128i plain =
            _mm_or_si128(_mm_cmpeq_epi32(alpha, opaque), _mm_cmpeq_epi32(_mm_srli_epi32(before, 24), zero));
        const __m128i result = _mm_or_si128(_mm_and_si128(keep, before), _mm_andnot_si128(keep, source));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), result);
        const int full = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(keep, plain))) ^ 0xF;
        if (full == 0) continue;
        alignas(16) uint32_t alphas[4], sources[4], befores[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(alphas), alpha);
        _mm_store_si128(reinterpret_cast<__m128i*>(sources), source);
        _mm_store_si128(reinterpret_cast<__m128i*>(befores), before);
        for (int lane = 0; lane < 4; ++lane) {
            if (full & (1 << lane))
                target[lane] = BlendKeepingAlpha(befores[lane], sources[lane], alphas[lane]);
        }
    }
    return target;
}

template <bool kKeepsAlpha>
void DrawAlphaRows(CAlphaPixmap& target, int ix, int iy, const Weights& w, const CAlphaPixmap& image,
                   const Clip& clip, Field field) {
    const int width = image.Width();
    const int height = image.Height();
    const int64_t oneColor = image.OneColor();
    // Source rows outside the image read as transparent.
    thread_local std::vector<uint32_t> clear;
    if (clear.size() < static_cast<size_t>(width)) clear.assign(static_cast<size_t>(width), 0);
    for (int row = clip.top; row < clip.bottom; ++row) {
        if (field != Field::Both && (row & 1) != static_cast<int>(field)) continue;
        const int sy = row - iy;
        const uint32_t* below = sy < height ? image.Row(sy, kFromTop) : clear.data();
        const uint32_t* above = sy >= 1 ? image.Row(sy - 1, kFromTop) : clear.data();
        uint32_t* pixels = target.Row(row, kFromTop);
        int column = clip.left;
        // The first source column has nothing to its left, the column past the last nothing under it.
        if (column - ix == 0 && column < clip.right) {
            BlendPixel<kKeepsAlpha>(pixels[column], Mix(below[0], 0, above[0], 0, w));
            ++column;
        }
        const int interiorEnd = std::min(clip.right, ix + width);
        if (column < interiorEnd) {
            // Each source column serves two target columns: it is carried over as the left neighbours.
            const uint32_t* under = below + (column - ix);
            const uint32_t* over = above + (column - ix);
            uint32_t left = under[-1], aboveLeft = over[-1];
            if (oneColor >= 0) {
                // One colour: the weighted mean of the colours is that colour, and only alpha is mixed.
                const uint32_t rgb = static_cast<uint32_t>(oneColor);
                uint32_t* target = pixels + column;
                if constexpr (kKeepsAlpha)
                    target = BlendOneColorQuads(target, pixels + interiorEnd, under, over, rgb, w);
                uint32_t leftAlpha = under[-1] >> 24, aboveLeftAlpha = over[-1] >> 24;
                for (; target < pixels + interiorEnd; ++target) {
                    const uint32_t here = *under++ >> 24, up = *over++ >> 24;
                    const uint32_t sum =
                        here * w.here + leftAlpha * w.left + up * w.above + aboveLeftAlpha * w.aboveLeft;
                    leftAlpha = here;
                    aboveLeftAlpha = up;
                    if (sum != 0) BlendPixel<kKeepsAlpha>(*target, rgb | w.Share(sum) << 24);
                }
                column = interiorEnd;
            }
            for (uint32_t* target = pixels + column; target < pixels + interiorEnd; ++target) {
                const uint32_t here = *under++, up = *over++;
                if ((here | up | left | aboveLeft) >> 24 != 0) {
                    BlendPixel<kKeepsAlpha>(*target, Mix(here, left, up, aboveLeft, w));
                }
                left = here;
                aboveLeft = up;
            }
            column = interiorEnd;
        }
        if (column < clip.right && column - ix == width) {
            BlendPixel<kKeepsAlpha>(pixels[column], Mix(0, below[width - 1], 0, above[width - 1], w));
        }
    }
}

}  // namespace

void DrawImage(CAlphaPixmap& target, int x, int y, const CAlphaPixmap& image) {
    const Clip clip = ClipTo(target, x, y, image.Width(), image.Height());
    if (clip.Empty()) return;
    if (target.KeepsAlpha()) {
        DrawImageRows<true>(target, x, y, image, clip);
    } else {
        DrawImageRows<false>(target, x, y, image, clip);
    }
}

void DrawAlphaImage(CAlphaPixmap& target, float x, float y, const CAlphaPixmap& image, Field field) {
    if (image.Width() == 0 || image.Height() == 0) return;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e8f || std::fabs(y) > 1e8f) return;
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    const Clip clip =
        ClipTo(target, ix, iy, image.Width() + (fx > 0 ? 1 : 0), image.Height() + (fy > 0 ? 1 : 0));
    if (clip.Empty()) return;
    Weights w;
    w.here = static_cast<uint32_t>((1 - fx) * (1 - fy) * 1024);
    w.left = static_cast<uint32_t>(fx * (1 - fy) * 1024);
    w.above = static_cast<uint32_t>((1 - fx) * fy * 1024);
    w.aboveLeft = static_cast<uint32_t>(fx * fy * 1024);
    w.total = w.here + w.left + w.above + w.aboveLeft;
    if (w.total == 0) return;
    w.inverse = ((uint64_t{1} << 40) + w.total - 1) / w.total;
    if (target.KeepsAlpha()) {
        DrawAlphaRows<true>(target, ix, iy, w, image, clip, field);
    } else {
        DrawAlphaRows<false>(target, ix, iy, w, image, clip, field);
    }
}

}  // namespace glyphfx
