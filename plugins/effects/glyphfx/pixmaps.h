// One-bit masks and 32-bit images with straight alpha: byte 0 blue (or Y), 1 green (or Cb), 2 red (or Cr),
// 3 alpha.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace glyphfx {

// Operations that address rows take an orientation: rows counted from the top (kFromTop) or the bottom.
inline constexpr bool kFromTop = true;

// Rows of one-bit pixels, most significant bit first, each row padded to four bytes.
class COneBitPixels {
public:
    COneBitPixels(int width, int height, bool topDown);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool IsTopDown() const { return topDown_; }
    std::span<uint8_t> Bits() { return bits_; }
    // Row `y` counted from the top.
    const uint8_t* Row(int y) const {
        return bits_.data() + static_cast<size_t>(topDown_ ? y : height_ - 1 - y) * stride_;
    }
    bool At(int x, int y) const { return Row(y)[x >> 3] >> (7 - (x & 7)) & 1; }
    // Set bits of row `y` (from the top) in columns first..last, both included and inside the mask.
    int CountRow(int y, int first, int last) const;
    // Of the block of columns first..last and rows top..bottom, clipped to the mask.
    int CountBlock(int first, int last, int top, int bottom) const;

private:
    std::vector<uint8_t> bits_;
    int width_;
    int height_;
    int stride_;
    bool topDown_;
};

class CAlphaPixmap {
public:
    CAlphaPixmap(bool keepsAlpha = true, bool topDown = false) : keepsAlpha_(keepsAlpha), topDown_(topDown) {}

    // Own pixels, all 0.
    void SetSize(int width, int height);
    // Pixels that belong to someone else and are never freed here.
    void Attach(uint32_t* pixels, int width, int height, bool topDown);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool KeepsAlpha() const { return keepsAlpha_; }
    bool IsTopDown() const { return topDown_; }
    bool IsExternal() const { return external_ != nullptr; }
    uint32_t* Pixels() { return external_ ? external_ : own_.data(); }
    const uint32_t* Pixels() const { return external_ ? external_ : own_.data(); }
    uint32_t* Row(int y, bool fromTop) {
        return Pixels() + static_cast<size_t>(fromTop == topDown_ ? y : height_ - 1 - y) * width_;
    }
    const uint32_t* Row(int y, bool fromTop) const {
        return const_cast<CAlphaPixmap*>(this)->Row(y, fromTop);
    }

    void Fill(uint32_t color);
    // Says that every pixel is 0 or `rgb` with some alpha, until the pixels are written otherwise.
    void SetOneColor(uint32_t rgb) { oneColor_ = static_cast<int64_t>(rgb & 0xFFFFFF); }
    int64_t OneColor() const { return oneColor_; }  // -1 when not known
    // This image becomes `face` in one colour, with the face's alpha scaled by the colour's.
    void MakeShadowImage(const CAlphaPixmap& face, uint32_t color);
    // Every pixel takes the colour's three colour bytes and keeps its alpha.
    void Recolor(uint32_t color);

private:
    std::vector<uint32_t> own_;
    uint32_t* external_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool keepsAlpha_;
    bool topDown_;
    int64_t oneColor_ = -1;
};

// Which rows a draw changes, counted from the top. On a frame of even height, the odd rows are those that the
// host draws at the frame's own time unless FieldFlag::kEvenFirst is set.
enum class Field { Even = 0, Odd = 1, Both = 2 };

// Straight-alpha blends of one pixel, exactly as the title has always drawn them.
uint32_t BlendOpaque(uint32_t destination, uint32_t source, uint32_t alpha);
uint32_t BlendKeepingAlpha(uint32_t destination, uint32_t source, uint32_t alpha);

// Composites `image` (rows from the top) into `target` at a whole-pixel position.
void DrawImage(CAlphaPixmap& target, int x, int y, const CAlphaPixmap& image);
// At a sub-pixel position, with bilinear weights, on the rows of `field`.
void DrawAlphaImage(CAlphaPixmap& target, float x, float y, const CAlphaPixmap& image, Field field);

}  // namespace glyphfx
