// A glyph's drop shadow and outline: images made from its face, drawn at an offset behind it.
#pragma once

#include "plugins/effects/glyphfx/colors.h"
#include "plugins/effects/glyphfx/pixmaps.h"

namespace glyphfx {

class CAlphaAgent;
class IFrameCounter;

// What the Properties page and the shadow command exchange.
struct ShadowRecord {
    int32_t hidden = 0;
    int32_t direction = 45;  // degrees; y grows downwards
    float fraction = 0;      // of the frame height
    int32_t offsetPixels = 0;
    uint32_t color1 = kOpaqueBlack;
    uint32_t color2 = kOpaqueBlack;
    bool operator==(const ShadowRecord&) const = default;
};

class CShadowMaker : public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kShadowMaker; }
    void Flow(FlowControl& flow) override;
    void SetFrameCounter(IFrameCounter* counter) { counter_ = counter; }

    ShadowRecord GetShadow();
    void SetShadow(const ShadowRecord& record);
    bool IsHidden() const { return hidden_ != 0; }
    int OffsetPixels() const { return offsetPixels_; }
    ColorPair& Color() { return color_; }

    // The offset at which the shadow lies on an image `height` rows high.
    void Offset(int height, double& dx, double& dy) const;
    void DrawFast(int x, int y, const CAlphaPixmap& image, CAlphaAgent& agent) const;
    void DrawFine(float x, float y, const CAlphaPixmap& image, CAlphaAgent& agent, Field field) const;

private:
    int32_t hidden_ = 0;
    int32_t direction_ = 45;
    float fraction_ = 0;
    int32_t offsetPixels_ = 0;
    ColorPair color_;
    IFrameCounter* counter_ = nullptr;
};

class COutlineMaker : public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kOutlineMaker; }
    void Flow(FlowControl& flow) override;

    int Width() const { return width_; }
    bool IsHidden() const { return hidden_ != 0; }
    ColorPair& Color() { return color_; }
    void DrawFast(int x, int y, const CAlphaPixmap& image, CAlphaAgent& agent) const;
    void DrawFine(float x, float y, const CAlphaPixmap& image, CAlphaAgent& agent, Field field) const;

private:
    int32_t hidden_ = 0;
    int32_t width_ = 0;
    ColorPair color_;
};

}  // namespace glyphfx
