// Turns a glyph's one-bit mask into an alpha image in one colour: a plain copy, a box filter over a mask N
// times larger, or an exact area sampler that meets a fractional size.
#pragma once

#include <memory>

#include "plugins/effects/glyphfx/colors.h"
#include "plugins/effects/glyphfx/pixmaps.h"

namespace glyphfx {

class ISamplerCallback;

class COneBitSuperSampler {
public:
    COneBitSuperSampler(const ColorPair* color, ISamplerCallback* callback)
        : color_(color), callback_(callback) {}

    void SetFactor(int factor);
    int Factor() const { return factor_; }
    void SetColor(const ColorPair* color) { color_ = color; }
    // Creates the result on first use.
    void SetTargetSize(int width, int height);
    // The size in which the mask is to be drawn.
    void GetSourceSize(int& width, int& height) const;
    void SetSource(std::unique_ptr<COneBitPixels> mask) { mask_ = std::move(mask); }
    void ClearResult();
    CAlphaPixmap* Result() { return result_.get(); }
    void FreeResult() { result_.reset(); }

    // Each answers false when the callback gave the work up.
    bool CopyBits();
    bool BoxSample();
    bool AreaSample(float width, float height);

private:
    bool Aborted() const;

    const ColorPair* color_;
    ISamplerCallback* callback_;
    std::unique_ptr<CAlphaPixmap> result_;
    std::unique_ptr<COneBitPixels> mask_;
    int factor_ = 1;
    int extra_ = 0;
    int divisor_ = 1;
    bool padded_ = true;
};

}  // namespace glyphfx
