// The colours and the font of a glyph, as drawn and as stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "plugins/effects/glyphfx/controller.h"
#include "plugins/effects/glyphfx/flow.h"

namespace glyphfx {

// Blue in the low byte, then green, red and alpha.
constexpr uint32_t Rgba(int red, int green, int blue, int alpha = 255) {
    return uint32_t(blue & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(red & 0xFF) << 16 |
           uint32_t(alpha & 0xFF) << 24;
}
inline constexpr uint32_t kOpaqueBlack = Rgba(0, 0, 0);

// The host's Y'CbCr (video range) of an RGBA colour: Y in the low byte, then Cb, Cr and an opaque alpha.
uint32_t YCbCrOf(uint32_t rgba);

// Two colours in RGB and in Y'CbCr; drawing uses the first colour of the pair of the current space.
class ColorPair {
public:
    void Set(uint32_t first, uint32_t second);
    uint32_t First() const { return space_ == ColorSpace::Rgb ? rgb_[0] : ycbcr_[0]; }
    uint32_t RgbFirst() const { return rgb_[0]; }
    uint32_t RgbSecond() const { return rgb_[1]; }
    ColorSpace Space() const { return space_; }
    void SetSpace(ColorSpace space) { space_ = space; }

private:
    std::array<uint32_t, 2> rgb_ = {kOpaqueBlack, kOpaqueBlack};
    std::array<uint32_t, 2> ycbcr_ = {kOpaqueBlack, kOpaqueBlack};
    ColorSpace space_ = ColorSpace::Rgb;
};

// Face, shadow and outline, two colours each.
struct AllColorProps {
    std::array<uint32_t, 6> colors = {kOpaqueBlack, kOpaqueBlack, kOpaqueBlack,
                                      kOpaqueBlack, kOpaqueBlack, kOpaqueBlack};
    bool operator==(const AllColorProps&) const = default;
};
namespace ColorKind {
inline constexpr int kNone = 0;
inline constexpr int kFace = 1;
inline constexpr int kShadow = 2;
inline constexpr int kOutline = 3;
}  // namespace ColorKind

class CAllColorProps : public AllColorProps, public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kAllColorProps; }
    void Flow(FlowControl& flow) override;
};

struct FontProps {
    std::string faceName = "Arial";
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontProps&) const = default;
};

class CFontProps : public FontProps, public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kFontProps; }
    void Flow(FlowControl& flow) override;
};

}  // namespace glyphfx
