/*
 * Fills a target picture by asking the mapper, for the centre of each target pixel, which source
 * point belongs there. WarpPicture keeps two rows of mapped points, whose differences tell how
 * much of the source one target pixel covers. Sampler then reads the colour: the nearest pixel,
 * one bilinear sample, or an average of several when shrinking. Filtered sums are weighted by
 * alpha so that clear pixels do not tint their neighbours, and points off the source give the
 * blank colour.
 */
#include "libs/media/warp.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/media/layers.h"

namespace media {
namespace {

constexpr int kMostSamplesAcross = 6;
// A longer step between neighbours is a tear or a horizon in the mapping, not a measure of shrinking.
constexpr double kLongestStep = 32;

WarpPoint StepBetween(WarpPoint from, WarpPoint to, double pixels) {
    const auto limited = [&](double distance) {
        return std::isnan(distance) ? 0 : std::clamp(distance / pixels, -kLongestStep, kLongestStep);
    };
    return {limited(to.x - from.x), limited(to.y - from.y)};
}

// The share of a target pixel that lies between 0 and `size`, when it spans `extent` around `centre`.
double Coverage(double centre, double extent, int size) {
    // The lower limit keeps the division below from being by zero. A centre of 0.25 with extent 1
    // reaches from -0.25 to 0.75, so 0.75 of it is inside; a pixel wholly outside gives zero or
    // less.
    const double half = std::max(extent, 1e-6) / 2;
    return (std::min<double>(centre + half, size) - std::max(centre - half, 0.0)) / (2 * half);
}

int SamplesAlong(WarpPoint step) {
    const double length = std::max(std::abs(step.x), std::abs(step.y));
    // A second sample starts at a step of 1.25, and a step of 3.3 takes 4.
    return std::clamp(static_cast<int>(length + 0.75), 1, kMostSamplesAcross);
}

class Sampler {
public:
    // height_ stays that of the whole picture, as mapped points count its rows even when only some
    // of them are read.
    Sampler(const PictureView& source, const WarpJob& job)
        : set_(source.height > 1 ? job.rows : RowSet::All),
          field_(source.Only(set_)),
          height_(source.height),
          forcedAlpha_(job.sourceOpaque ? kAlphaMask : 0),
          blank_(job.blank) {}

    uint32_t Nearest(WarpPoint at) const {
        // Written as a negation so that NaN, which fails each comparison, gives blank.
        if (!(at.x >= 0 && at.x < field_.width && at.y >= 0 && at.y < height_)) return blank_;
        return field_.Row(static_cast<int>(RowOf(at.y) + 0.5))[static_cast<size_t>(at.x)] | forcedAlpha_;
    }

    // `across` and `up` are the source steps for one target pixel.
    uint32_t Filtered(WarpPoint at, WarpPoint across, WarpPoint up, bool wholeArea) const {
        if (!std::isfinite(at.x + at.y)) return blank_;
        const double coveredX = Coverage(at.x, std::abs(across.x) + std::abs(up.x), field_.width);
        const double coveredY = Coverage(at.y, std::abs(across.y) + std::abs(up.y), height_);
        if (coveredX <= 0 || coveredY <= 0) return blank_;

        const int columns = wholeArea ? SamplesAlong(across) : 1;
        const int rows = wholeArea ? SamplesAlong(up) : 1;
        if (columns * rows == 1) return Finish(Bilinear(at), coveredX * coveredY);

        __m128 sum = _mm_setzero_ps();
        for (int row = 0; row < rows; ++row) {
            // Offsets lie in the middle of equal parts of the pixel: two rows give -0.25 and 0.25.
            const double v = (row + 0.5) / rows - 0.5;
            for (int column = 0; column < columns; ++column) {
                const double u = (column + 0.5) / columns - 0.5;
                sum = _mm_add_ps(sum,
                                 Bilinear({at.x + u * across.x + v * up.x, at.y + u * across.y + v * up.y}));
            }
        }
        return Finish(sum, coveredX * coveredY / (columns * rows));
    }

private:
    double RowOf(double y) const {
        // Goes from the whole picture's coordinates, with row centres at .5, to rows of field_.
        // With first row 1 and step 2, y = 3.5 gives (3.5 - 0.5 - 1) / 2 = 1. The clamp repeats
        // the edge rows.
        return std::clamp((y - 0.5 - FirstRow(set_)) / RowStep(set_), 0.0, field_.height - 1.0);
    }

    // Colours multiplied by alpha and weight, and in the last lane alpha by weight.
    __m128 Weighted(uint32_t pixel, float weight) const {
        const __m128i zero = _mm_setzero_si128();
        // With an alpha of 1 here, the multiplication below leaves the weight times the real alpha
        // in the last lane.
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(WithAlpha(pixel, 1)));
        const __m128 channels = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
        return _mm_mul_ps(channels, _mm_set1_ps(weight * static_cast<float>(AlphaOf(pixel | forcedAlpha_))));
    }

    __m128 Bilinear(WarpPoint at) const {
        const double x = std::clamp(at.x - 0.5, 0.0, field_.width - 1.0);
        const double y = RowOf(at.y);
        const int left = static_cast<int>(x);
        const int right = std::min(left + 1, field_.width - 1);
        const int row = static_cast<int>(y);
        const uint32_t* lower = field_.Row(row).data();
        const uint32_t* upper = field_.Row(std::min(row + 1, field_.height - 1)).data();
        const auto u = static_cast<float>(x - left);
        const auto v = static_cast<float>(y - row);
        return _mm_add_ps(
            _mm_add_ps(Weighted(lower[left], (1 - u) * (1 - v)), Weighted(lower[right], u * (1 - v))),
            _mm_add_ps(Weighted(upper[left], (1 - u) * v), Weighted(upper[right], u * v)));
    }

    uint32_t Finish(__m128 sum, double alphaScale) const {
        const __m128 alpha = _mm_shuffle_ps(sum, sum, 0xFF);
        const int shownAlpha = static_cast<int>(_mm_cvtss_f32(alpha) * alphaScale + 0.5);
        // Must come before the division, which would be by zero for wholly clear samples.
        if (shownAlpha == 0) return blank_;
        __m128i channels = _mm_cvtps_epi32(_mm_div_ps(sum, alpha));
        channels = _mm_packs_epi32(channels, channels);
        return WithAlpha(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels))),
                         shownAlpha);
    }

    // Must stay declared before field_, whose initializer reads it.
    RowSet set_;
    PictureView field_;
    int height_;
    uint32_t forcedAlpha_;
    uint32_t blank_;
};

}  // namespace

bool WarpPicture(const PictureView& source, const PictureView& target, const PixelMapper& mapper,
                 const WarpJob& job) {
    if (target.Empty()) return true;
    if (source.Empty()) {
        FillPicture(target.Only(job.rows), job.blank);
        return true;
    }
    const Sampler sampler(source, job);
    const int step = RowStep(job.rows);
    // A pixel's footprint is measured to its neighbours, hence the extra column and the row ahead.
    std::vector<WarpPoint> here(static_cast<size_t>(target.width) + 1);
    std::vector<WarpPoint> ahead(here.size());
    mapper.MapRowInverse(FirstRow(job.rows) + 0.5, ahead);

    for (int y = FirstRow(job.rows); y < target.height; y += step) {
        if (job.aborted && job.aborted()) return false;
        // The row mapped ahead becomes the current one, so each row is mapped once. The swap must
        // precede the next mapping, which overwrites `ahead`.
        here.swap(ahead);
        mapper.MapRowInverse(y + step + 0.5, ahead);
        const auto row = target.Row(y);
        for (size_t x = 0; x < row.size(); ++x) {
            // The row ahead lies `step` rows away, so that difference is divided by it and both
            // steps are for one target pixel.
            row[x] =
                job.filter == WarpFilter::Nearest
                    ? sampler.Nearest(here[x])
                    : sampler.Filtered(here[x], StepBetween(here[x], here[x + 1], 1),
                                       StepBetween(here[x], ahead[x], step), job.filter == WarpFilter::Area);
        }
    }
    return true;
}

}  // namespace media
