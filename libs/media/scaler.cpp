/*
 * Resamples a picture with separable triangle filters in fixed-point SSE2 arithmetic. ScalePicture
 * makes one pass over all target rows, or one for even and one for odd rows. A pass builds a
 * RowScaler, whose two AxisFilters work out beforehand which source pixels make up a target pixel
 * and with what weights. A row is then filtered down the columns into filtered_, along that buffer
 * into the target, and finally faded where the picture covers its edge pixels partly.
 */
#include "libs/media/scaler.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/media/layers.h"

namespace media {
namespace {

// Between the two passes a channel is 15 bits: premultiplied by alpha, with 7 bits of fraction.
constexpr int kFractionBits = 7;
constexpr int kWeightBits = 14;
// 16384 still fits an int16_t, which a single tap with the whole weight needs; one more bit would
// overflow.
constexpr int kUnitWeight = 1 << kWeightBits;
constexpr int kFullAlpha = 255 << kFractionBits;
constexpr int kRowsPerAbortCheck = 64;

struct Interval {
    double begin = 0;
    double end = 0;

    static Interval Between(double a, double b) { return {std::min(a, b), std::max(a, b)}; }
    double Length() const { return end - begin; }
};

// The source pixels and weights of one target pixel along one axis.
struct Taps {
    int first = 0;
    int count = 0;
    size_t weightsAt = 0;  // padded with a zero to an even count, as they are applied in pairs
    // The share of the target pixel that the picture covers, in 255ths.
    int coverage = 255;
};

// The filter along one axis. Source pixels are numbered within the set that they are taken from.
class AxisFilter {
public:
    AxisFilter(Interval source, int sourceSize, Interval target, int targetSize, RowSet sourceSet) {
        // Source pixels per target pixel. An empty or non-finite interval leaves no taps, so
        // First() equals End() and ScaleRow writes blanks.
        const double step = source.Length() / target.Length();
        if (!(std::isfinite(step) && step > 0)) return;

        // The part of the source that exists, and where it lands in the target. With source -1 to
        // 3 of a 4 pixel picture on target 0 to 8, step is 0.5, seen is 0 to 3 and shown is 2 to
        // 8, so target pixels 0 and 1 stay blank.
        const Interval seen{std::max(source.begin, 0.0), std::min<double>(source.end, sourceSize)};
        const Interval shown{std::max(target.begin + (seen.begin - source.begin) / step, 0.0),
                             std::min<double>(target.begin + (seen.end - source.begin) / step, targetSize)};
        if (!(seen.Length() > 0 && shown.Length() > 0)) return;

        const int spacing = RowStep(sourceSet);
        const int offset = FirstRow(sourceSet);
        const int lastInSet = (sourceSize - 1 - offset) / spacing;
        // The lower bound rounds up and the upper one down to rows of the set. With offset 1 and
        // spacing 2, seen from 2 to 6 gives 1 to 2, which are picture rows 3 and 5. The limits
        // leave at least one row even when seen holds none of the set.
        lowest_ = std::min((static_cast<int>(seen.begin) - offset + spacing - 1) / spacing, lastInSet);
        highest_ = std::max((static_cast<int>(std::ceil(seen.end)) - 1 - offset) / spacing, lowest_);

        first_ = static_cast<int>(shown.begin);
        for (int at = first_; at < shown.end; ++at) {
            const double centre = source.begin + (at + 0.5 - target.begin) * step;
            // The centre of a partly covered edge pixel can lie outside the picture; it then takes
            // the picture's edge.
            const double inside = std::clamp(centre, seen.begin, seen.end);
            const double covered = std::min(at + 1.0, shown.end) - std::max<double>(at, shown.begin);
            // Half a pixel less turns a coordinate into a pixel number. The radius is not divided
            // by the spacing, because target rows of the same set lie equally far apart.
            Add((inside - 0.5 - offset) / spacing, std::max(step, 1.0), covered);
        }
    }

    int First() const { return first_; }
    int End() const { return first_ + static_cast<int>(taps_.size()); }
    bool Covers(int at) const { return at >= First() && at < End(); }
    // Takes a target coordinate, for which Covers() must hold.
    const Taps& operator[](int at) const { return taps_[at - first_]; }
    const int16_t* Weights(const Taps& taps) const { return &weights_[taps.weightsAt]; }
    int LowestSource() const { return lowest_; }
    int HighestSource() const { return highest_; }

    // True when each target pixel is simply the source pixel after its neighbour's.
    bool IsShift() const {
        int expected = taps_.empty() ? 0 : taps_.front().first;
        return std::all_of(taps_.begin(), taps_.end(),
                           [&](const Taps& taps) { return taps.count == 1 && taps.first == expected++; });
    }

private:
    void Add(double centre, double radius, double covered) {
        // Keeps at least one source pixel within half a pixel of the centre, so total cannot be
        // zero.
        centre = std::clamp<double>(centre, lowest_, highest_);
        const int from = static_cast<int>(std::max<double>(std::ceil(centre - radius), lowest_));
        const int to = static_cast<int>(std::min<double>(std::floor(centre + radius), highest_));
        const auto weightOf = [&](int at) { return std::max(1 - std::abs(at - centre) / radius, 0.0); };
        double total = 0;
        for (int at = from; at <= to; ++at) total += weightOf(at);

        // Rounding the running sum makes the weights add up to exactly one, so flat areas stay flat.
        Taps taps{
            .first = from, .weightsAt = weights_.size(), .coverage = static_cast<int>(covered * 255 + 0.5)};
        double running = 0;
        // Taps that round to nothing at either end are dropped, so a pixel centred on a source
        // pixel keeps a single tap, as IsShift needs. Halving 4 pixels gives target pixel 0 the
        // centre 0.5 and radius 2: raw weights 0.75, 0.75 and 0.25 reach 7022, 14043 and 16384,
        // stored as 7022, 7021 and 2341, then a padding zero.
        for (int at = from, given = 0; given < kUnitWeight && at <= to; ++at) {
            running += weightOf(at);
            const int reached = static_cast<int>(running / total * kUnitWeight + 0.5);
            if (reached == 0) {
                ++taps.first;
                continue;
            }
            weights_.push_back(static_cast<int16_t>(reached - given));
            given = reached;
            ++taps.count;
        }
        if (taps.count % 2 != 0) weights_.push_back(0);
        taps_.push_back(taps);
    }

    int first_ = 0;
    // The range of source pixels that taps may use; the vertical pass filters just these columns.
    int lowest_ = 0;
    int highest_ = 0;
    std::vector<Taps> taps_;
    std::vector<int16_t> weights_;
};

// Repeats two neighbouring weights across the register, to be multiplied with samples interleaved
// in the same order.
__m128i WeightPair(const int16_t* weights) {
    return _mm_shuffle_epi32(_mm_loadu_si32(weights), 0);
}

// Two pixels, one channel in each 16-bit lane, brought to the scale that is used between the passes.
template <bool kOpaque>
__m128i Premultiplied(__m128i pixels) {
    if constexpr (kOpaque) {
        return _mm_slli_epi16(pixels, kFractionBits);
    } else {
        constexpr auto kProductToScale = static_cast<short>(32897);  // 128 / 255, in 16-bit fractions
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
        // Colours are multiplied by alpha, and alpha itself by 255, so that both end on the same
        // scale. The largest product, 255 * 255 = 65025, fits an unsigned lane, and 65025 * 32897
        // >> 16 is 32640, which is kFullAlpha.
        const __m128i factors = _mm_or_si128(alpha, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
        return _mm_mulhi_epu16(_mm_mullo_epi16(pixels, factors), _mm_set1_epi16(kProductToScale));
    }
}

// The vertical pass over the `kPixels` (1 or 2) columns that begin at `column`.
template <bool kOpaque, int kPixels>
__m128i FilterColumns(const uint32_t* column, ptrdiff_t pitch, int count, const int16_t* weights) {
    const auto load = [&](int row) {
        const uint32_t* pixels = column + row * pitch;
        // A single pixel is loaded as 4 bytes, so the last column does not read past its row.
        const __m128i bytes = kPixels == 2 ? _mm_loadu_si64(pixels) : _mm_loadu_si32(pixels);
        return Premultiplied<kOpaque>(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    };
    // Half a unit, so that the shift at the end rounds to nearest.
    __m128i left = _mm_set1_epi32(kUnitWeight / 2);
    __m128i right = left;
    for (int tap = 0; tap < count; tap += 2) {
        const __m128i upper = load(tap);
        // With an odd count the last row is loaded twice, the second time for the padding weight
        // of zero, instead of a row that may not exist.
        const __m128i lower = load(std::min(tap + 1, count - 1));
        const __m128i pair = WeightPair(weights + tap);
        left = _mm_add_epi32(left, _mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), pair));
        right = _mm_add_epi32(right, _mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), pair));
    }
    return _mm_packs_epi32(_mm_srai_epi32(left, kWeightBits), _mm_srai_epi32(right, kWeightBits));
}

template <bool kOpaque>
uint32_t FinishPixel(__m128i sums, uint32_t blank) {
    constexpr int kShift = kWeightBits + kFractionBits;
    __m128i channels;
    if constexpr (kOpaque) {
        channels = _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(1 << (kShift - 1))), kShift);
    } else {
        const int alpha = _mm_cvtsi128_si32(_mm_shuffle_epi32(sums, 0xFF));
        // Alpha below half of an 8-bit step would round to zero, and dividing the colours by it
        // would mean nothing.
        if (alpha < 1 << (kShift - 1)) return blank;
        // Colour and alpha sums have the same scale, so this quotient undoes the
        // premultiplication. A white pixel at half alpha has equal sums and comes out as 255
        // again.
        const float toColour = 255.0f / static_cast<float>(alpha);
        constexpr float kToAlpha = 255.0f / (static_cast<float>(kFullAlpha) * kUnitWeight);
        channels = _mm_cvtps_epi32(
            _mm_mul_ps(_mm_cvtepi32_ps(sums), _mm_set_ps(kToAlpha, toColour, toColour, toColour)));
    }
    channels = _mm_packs_epi32(channels, channels);
    // The saturating packs hold a colour that rounding lifted above its alpha at 255.
    const auto pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels)));
    return kOpaque ? pixel | kAlphaMask : pixel;
}

// Scales the rows of one placement, a target row at a time: first down the columns, then along the result.
class RowScaler {
public:
    RowScaler(const PictureView& source, RowSet sourceSet, const PictureView& target,
              const ScalePlacement& at, const ScaleJob& job)
        : source_(source.Only(sourceSet)),
          columns_(Interval::Between(at.source.left, at.source.right), source.width,
                   Interval::Between(at.target.left, at.target.right), target.width, RowSet::All),
          rows_(Interval::Between(at.source.top, at.source.bottom), source.height,
                Interval::Between(at.target.top, at.target.bottom), target.height, sourceSet),
          blank_(job.blank),
          ignoreAlpha_(job.sourceOpaque),
          opaque_(job.sourceOpaque || IsOpaque(source_)),
          shift_(columns_.IsShift()),
          filtered_(static_cast<size_t>(source.width) + 1) {}

    void ScaleRow(int y, std::span<uint32_t> row) {
        if (!rows_.Covers(y) || columns_.First() == columns_.End()) {
            std::fill(row.begin(), row.end(), blank_);
            return;
        }
        const auto picture = row.subspan(columns_.First(), columns_.End() - columns_.First());
        std::fill(row.begin(), row.begin() + columns_.First(), blank_);
        std::fill(row.begin() + columns_.End(), row.end(), blank_);

        const Taps& taps = rows_[y];
        // With one tap on both axes the pixels are copied unfiltered, which keeps them exact,
        // including the colours under a transparent alpha.
        if (shift_ && taps.count == 1) {
            std::copy_n(&source_.Row(taps.first)[columns_[columns_.First()].first], picture.size(),
                        picture.begin());
            if (ignoreAlpha_) MakeOpaque(picture);
        } else if (opaque_) {
            Filter<true>(taps, picture);
        } else {
            Filter<false>(taps, picture);
        }

        // Row and column coverage multiply in the corners. A picture one column wide is faded
        // once, as its coverage already accounts for both edges.
        if (taps.coverage < 255) FadeAlpha(picture, taps.coverage);
        FadeAlpha(picture.first(1), columns_[columns_.First()].coverage);
        if (picture.size() > 1) FadeAlpha(picture.last(1), columns_[columns_.End() - 1].coverage);
    }

private:
    template <bool kOpaque>
    void Filter(const Taps& rowTaps, std::span<uint32_t> picture) {
        const uint32_t* top = source_.Row(rowTaps.first).data();
        const int16_t* rowWeights = rows_.Weights(rowTaps);
        const ptrdiff_t pitch = source_.pitch;
        const int rowCount = rowTaps.count;
        const int lastColumn = columns_.HighestSource();
        uint64_t* const filtered = filtered_.data();
        int x = columns_.LowestSource();
        // Two columns at a time, with one left over when their number is odd: columns 0 to 4 are
        // done as 0, 2 and then 4 alone.
        for (; x < lastColumn; x += 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(filtered + x),
                             FilterColumns<kOpaque, 2>(top + x, pitch, rowCount, rowWeights));
        }
        if (x == lastColumn) {
            _mm_storeu_si64(filtered + x, FilterColumns<kOpaque, 1>(top + x, pitch, rowCount, rowWeights));
        }

        const Taps* taps = &columns_[columns_.First()];
        // Taps and weights were stored in target order with even counts, so stepping by two
        // arrives at the next pixel's weights without a lookup.
        const int16_t* weights = columns_.Weights(*taps);
        const uint32_t blank = blank_;
        for (uint32_t& pixel : picture) {
            __m128i sums = _mm_setzero_si128();
            for (int tap = 0; tap < taps->count; tap += 2, weights += 2) {
                // The second value of a padded pair may lie one past the filtered columns; its
                // weight is zero, so what it holds does not matter.
                const __m128i two = _mm_loadu_si128(reinterpret_cast<__m128i*>(filtered + taps->first + tap));
                const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
                sums = _mm_add_epi32(sums, _mm_madd_epi16(paired, WeightPair(weights)));
            }
            pixel = FinishPixel<kOpaque>(sums, blank);
            ++taps;
        }
    }

    // Declared before opaque_ and shift_, as columns_ is, because those are initialised from them.
    PictureView source_;
    AxisFilter columns_;
    AxisFilter rows_;
    uint32_t blank_;
    bool ignoreAlpha_;
    bool opaque_;
    bool shift_;
    std::vector<uint64_t> filtered_;  // one row after the vertical pass, and room for a padding tap
};

bool ScaleRows(const PictureView& source, const PictureView& target, RowSet rows,
               const ScalePlacement& placement, const ScaleJob& job) {
    // A source of one row has no odd field, so both fields are made from that row.
    const RowSet sourceSet = job.keepFields && source.height > 1 ? rows : RowSet::All;
    RowScaler scaler(source, sourceSet, target, placement, job);
    for (int y = FirstRow(rows); y < target.height; y += RowStep(rows)) {
        // Compared with the set's first row, since a pass over odd rows never meets a multiple of
        // 64. This also asks once before any row is written.
        if (y % kRowsPerAbortCheck == FirstRow(rows) && job.aborted && job.aborted()) return false;
        scaler.ScaleRow(y, target.Row(y));
    }
    return true;
}

}  // namespace

ScaleJob WholePictureJob(const PictureView& source, const PictureView& target) {
    const auto whole = [](const PictureView& picture) {
        return ScaleRect{0, 0, static_cast<double>(picture.width), static_cast<double>(picture.height)};
    };
    const ScalePlacement placement{whole(source), whole(target)};
    return {.evenRows = placement, .oddRows = placement};
}

bool ScalePicture(const PictureView& source, const PictureView& target, const ScaleJob& job) {
    if (target.Empty()) return true;
    if (source.Empty()) {
        FillPicture(target, job.blank);
        return true;
    }
    if (!job.keepFields && job.evenRows == job.oddRows) {
        return ScaleRows(source, target, RowSet::All, job.evenRows, job);
    }
    // An abort among the even rows skips the odd ones.
    return ScaleRows(source, target, RowSet::Even, job.evenRows, job) &&
           ScaleRows(source, target, RowSet::Odd, job.oddRows, job);
}

}  // namespace media
