/*
 * Scales a one-bit glyph mask down to an image in one colour, whose alpha is the share of set mask
 * pixels under a filter window. A caller sets the factor and the target size, asks GetSourceSize
 * how large to draw the mask, hands the mask over with SetSource and then runs one sampler.
 * CopyBits takes its size from the mask, while the other two need a result made beforehand.
 * Success consumes the mask, so another run needs a new SetSource; an abort leaves the mask in
 * place and the result partly written.
 */
#include "plugins/effects/glyphfx/sampler.h"

#include <algorithm>
#include <cmath>

#include "plugins/effects/glyphfx/controller.h"

namespace glyphfx {

// Above factor 1 the window is two result pixels wide, so neighbouring windows overlap by half.
// Factor 4 gives a window of 8 by 8 mask pixels and a divisor of 64.
void COneBitSuperSampler::SetFactor(int factor) {
    factor_ = std::max(factor, 1);
    extra_ = factor_ > 1 ? factor_ : 0;
    divisor_ = (factor_ + extra_) * (factor_ + extra_);
}

void COneBitSuperSampler::SetTargetSize(int width, int height) {
    if (!result_) result_ = std::make_unique<CAlphaPixmap>(true, false);
    result_->SetSize(width, height);
}

void COneBitSuperSampler::GetSourceSize(int& width, int& height) const {
    const int resultWidth = result_ ? result_->Width() : 0;
    const int resultHeight = result_ ? result_->Height() : 0;
    // The margin leaves one result pixel on each side for the window's overhang: a result 12 wide
    // at factor 4 wants a mask of (12 - 2) * 4 = 40.
    const bool margin = factor_ > 1 && padded_;
    width = std::max((resultWidth - (margin ? 2 : 0)) * factor_, 0);
    height = std::max((resultHeight - (margin ? 2 : 0)) * factor_, 0);
}

void COneBitSuperSampler::ClearResult() {
    if (result_) result_->Fill(0);
}

bool COneBitSuperSampler::Aborted() const {
    return callback_ && callback_->ShouldAbort();
}

bool COneBitSuperSampler::CopyBits() {
    if (!mask_) return false;
    SetTargetSize(mask_->Width(), mask_->Height());
    const uint32_t color = color_ ? color_->First() : kOpaqueBlack;
    for (int y = 0; y < mask_->Height(); ++y) {
        uint32_t* row = result_->Row(y, kFromTop);
        for (int x = 0; x < mask_->Width(); ++x) row[x] = mask_->At(x, y) ? color : 0;
    }
    result_->SetOneColor(color);
    mask_.reset();
    return true;
}

bool COneBitSuperSampler::BoxSample() {
    if (!mask_ || !result_) return false;
    const uint32_t color = (color_ ? color_->First() : kOpaqueBlack) & 0xFFFFFF;
    const int span = factor_ + extra_;
    // Moves the window back by half its overlap and by the margin. At factor 4 the shift is 6, so
    // result column 1 reads mask columns -2..5 around its own 0..3.
    const int shift = extra_ / 2 + (padded_ ? factor_ : 0);
    for (int y = 0; y < result_->Height(); ++y) {
        if (Aborted()) return false;
        uint32_t* row = result_->Row(y, kFromTop);
        const int top = factor_ * y - shift;
        for (int x = 0; x < result_->Width(); ++x) {
            const int left = factor_ * x - shift;
            const int count = mask_->CountBlock(left, left + span - 1, top, top + span - 1);
            // With divisor 64, a count of 64 gives alpha 255 and 32 gives 127. The divisor stays
            // the same where CountBlock clips the window, so the glyph fades out at its border.
            row[x] = count ? color | static_cast<uint32_t>(count * 255 / divisor_) << 24 : 0;
        }
    }
    result_->SetOneColor(color);
    mask_.reset();
    return true;
}

bool COneBitSuperSampler::AreaSample(float width, float height) {
    if (!mask_ || !result_) return false;
    const uint32_t color = (color_ ? color_->First() : kOpaqueBlack) & 0xFFFFFF;
    const int pad = padded_ ? 1 : 0;
    const double sx = mask_->Width() / (width - 2.0 * pad);
    const double sy = mask_->Height() / (height - 2.0 * pad);
    const int64_t maskRight = int64_t{mask_->Width()} * 512;
    const int64_t maskBottom = int64_t{mask_->Height()} * 512;
    const int64_t d = static_cast<int64_t>(sx * sy * 2048);
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) {
        ClearResult();
        mask_.reset();
        return true;
    }
    const COneBitPixels& mask = *mask_;
    const auto bit = [&](int64_t column, int64_t row) {
        return column >= 0 && row >= 0 && column < mask.Width() && row < mask.Height() &&
               mask.At(static_cast<int>(column), static_cast<int>(row));
    };
    for (int y = 0; y < result_->Height(); ++y) {
        if (Aborted()) return false;
        uint32_t* row = result_->Row(y, kFromTop);
        // Window edges are held in 1/512 of a mask pixel. The window spans two result pixels and
        // starts half a pixel early, as in BoxSample.
        int64_t top = static_cast<int64_t>(((y - pad) * sy - sy / 2) * 512);
        int64_t bottom = top + static_cast<int64_t>(1024 * sy);
        top = std::max<int64_t>(top, 0);
        bottom = std::min(bottom, maskBottom);
        for (int x = 0; x < result_->Width(); ++x) {
            row[x] = 0;
            if (top > maskBottom) continue;
            int64_t left = static_cast<int64_t>(((x - pad) * sx - sx / 2) * 512);
            int64_t right = left + static_cast<int64_t>(1024 * sx);
            left = std::max<int64_t>(left, 0);
            if (left > maskRight) continue;
            right = std::min(right, maskRight);
            // Whole columns are c0..c1, and the partly covered ones lie just outside. Edges 700
            // and 1800 give c0 = c1 = 2, with 324/512 of column 1 and 264/512 of column 3.
            const int64_t c0 = (left + 511) / 512, c1 = right / 512 - 1;
            const int64_t r0 = (top + 511) / 512, r1 = bottom / 512 - 1;
            const int64_t leftPart = 512 * c0 - left, topPart = 512 * r0 - top;
            const int64_t rightPart = right - 512 * (right / 512), bottomPart = bottom - 512 * (bottom / 512);
            const auto count = [&](int64_t first, int64_t last, int64_t from, int64_t to) -> int64_t {
                if (first > last || from > to) return 0;
                return mask.CountBlock(static_cast<int>(first), static_cast<int>(last),
                                       static_cast<int>(from), static_cast<int>(to));
            };
            int64_t area = 512 * count(c0, c1, r0, r1);
            area += leftPart * count(c0 - 1, c0 - 1, r0, r1);
            area += topPart * count(c0, c1, r0 - 1, r0 - 1);
            area += rightPart * count(c1 + 1, c1 + 1, r0, r1);
            area += bottomPart * count(c0, c1, r1 + 1, r1 + 1);
            const auto corner = [&](int64_t column, int64_t line, int64_t a, int64_t b) {
                if (a > 0 && b > 0 && bit(column, line)) area += a * b / 512;
            };
            corner(c0 - 1, r0 - 1, leftPart, topPart);
            corner(c1 + 1, r0 - 1, rightPart, topPart);
            corner(c0 - 1, r1 + 1, leftPart, bottomPart);
            corner(c1 + 1, r1 + 1, rightPart, bottomPart);
            // Here `d` is the area of an unclipped window, 2 * sx by 2 * sy mask pixels at 512
            // units each, so full cover gives 255.
            const int alpha = d > 0 ? static_cast<int>(area * 255.0 / d + 0.5) : 0;
            if (alpha > 0) row[x] = color | static_cast<uint32_t>(std::min(alpha, 255)) << 24;
        }
    }
    result_->SetOneColor(color);
    mask_.reset();
    return true;
}

}  // namespace glyphfx
