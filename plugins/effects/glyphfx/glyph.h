// The objects of a title. Every one is a glyph: a box with key-framed location and size, a face colour, a
// drop shadow and an outline, rasterized to an alpha image and composited by an agent. The controller's lock
// is held around every call.
#pragma once

#include <memory>

#include "plugins/effects/glyphfx/colors.h"
#include "plugins/effects/glyphfx/command.h"
#include "plugins/effects/glyphfx/key_frames.h"
#include "plugins/effects/glyphfx/sampler.h"
#include "plugins/effects/glyphfx/shadow.h"

namespace glyphfx {

class CAlphaAgent;
class CTitleFx;

// How a text object sets out its lines and columns.
struct TextProps {
    int32_t forceAspect = 1;
    int32_t justification = 0;  // 0 left, 1 right, 2 centre, 3 outer columns, 4 inner columns
    int32_t gutterWidth = 50;
    bool operator==(const TextProps&) const = default;
};

// Location and size key-framed; for text also roll, crawl, where the motion ends and how far it goes.
struct AnimationRecord {
    bool locationAnimated = false;
    bool sizeAnimated = false;
    bool roll = false;
    bool crawl = false;
    float motionEnd = 1.0f;
    float lastPosition = 1.0f;
    bool operator==(const AnimationRecord&) const = default;
};

namespace Shape {
inline constexpr int kRectangle = 0;
inline constexpr int kRoundedRectangle = 1;
inline constexpr int kClippedRectangle = 2;
inline constexpr int kEllipse = 3;
}  // namespace Shape

// What the property pages read of a glyph; the property keeper answers the same.
class IGlyphInfo {
public:
    virtual bool IsText() const { return false; }
    virtual FloatPair GetLocation() const = 0;
    virtual FloatPair GetSize() const = 0;
    virtual int GetKerning() const { return 0; }
    virtual AnimationRecord GetAnimated() const = 0;
    virtual int GetShape() const { return -1; }
    virtual ShadowRecord GetShadow() const = 0;
    virtual FontProps GetFontProps() const { return {}; }
    virtual TextProps GetTextProps() const { return {}; }
    virtual AllColorProps GetColors() const = 0;

protected:
    ~IGlyphInfo() = default;
};

class CGlyph : public IGlyphInfo, public IFlowable {
public:
    CGlyph();
    ~CGlyph() override;

    // Joins a title: the controller and its frame counter.
    void SetController(CTitleFx* controller);
    CTitleFx* Controller() const { return controller_; }
    void Attach(CTitleFx& controller) override;
    void Flow(FlowControl& flow) override;

    virtual void Initialize();
    virtual void Refresh(bool interpolate);
    virtual bool IsDrawable() const { return true; }
    // Shadow, then face, into the agent, at whole pixels or at sub-pixel positions by fields.
    virtual void Draw(CAlphaAgent& agent, bool subpixel);
    virtual void Interpolate();
    virtual bool IsAnimated() const;
    virtual bool CheckRenderState();
    virtual bool Rasterize() = 0;
    virtual void MakeShadow();
    virtual void MakeOutline() {}
    virtual std::unique_ptr<ICommand> CreateTypeCommand(int /*code*/) { return nullptr; }
    virtual std::unique_ptr<ICommand> CreateDeleteCommand(int /*key*/) { return nullptr; }
    virtual bool IsEditing() const { return false; }
    virtual void SetEditing(bool) {}
    // Makes and pushes the command for a property change that `source` holds.
    virtual void CreatePropertyCommand(const IGlyphInfo& source, int kind);
    virtual void Deselect();
    virtual void Invalidate() { needsRender_ = true; }
    void MarkNeedsRender() { needsRender_ = true; }
    // Draws with these colours for a preview; the stored colours stay as they are.
    virtual void SetColors(const AllColorProps& colors);
    virtual void Recolor(int kind);
    virtual void SetSelected(bool selected);
    // The box that keeps the aspect of the text; `heightGiven` says which side leads.
    virtual FloatPair ConstrainSize(FloatPair size, bool /*heightGiven*/) const { return size; }
    virtual bool GetAspect(float& /*ratio*/, int& /*gutter*/) const { return false; }
    virtual int GetGutter() const { return 0; }
    virtual void SetAnimated(const AnimationRecord& record);

    FloatPair GetLocation() const override { return location_; }
    FloatPair GetSize() const override { return size_; }
    FloatPair GetSecondFieldLocation() const { return secondLocation_; }
    AnimationRecord GetAnimated() const override;
    ShadowRecord GetShadow() const override;
    AllColorProps GetColors() const override;

    // Location and size as the commands set them; each is also stored as the key frame of the current frame.
    void SetLocation(FloatPair location) { location_ = location; }
    void SetSizeValue(FloatPair size);
    void SetShadowRecord(const ShadowRecord& record);
    void ApplyAllColors(const AllColorProps& colors);

    CLocSizeKeyFrameManager* LocationKeys() { return locationKeys_.get(); }
    CLocSizeKeyFrameManager* SizeKeys() { return sizeKeys_.get(); }
    bool IsSelected() const { return selected_; }
    bool IsPrimary() const { return primary_; }
    void SetPrimary(bool primary) { primary_ = primary; }
    bool NeedsRender() const { return needsRender_; }
    bool IsRasterized() const { return rasterized_; }
    CAlphaPixmap* FaceImage() const { return faceSampler_ ? faceSampler_->Result() : nullptr; }
    CAlphaPixmap* ShadowImage() const { return shadowImage_.get(); }
    CGlyph* Parent() const { return parent_; }
    void SetParent(CGlyph* parent) { parent_ = parent; }
    // Deletes the face image, so that the next refresh rasterizes again.
    void FreeRaster();

    // The nearest colour, shadow and outline going up the parent chain.
    ColorPair* FaceColor() const;
    CShadowMaker* Shadow() const;
    COutlineMaker* Outline() const;

protected:
    // Face, shadow and outline colours as drawn, by pair index 0 to 2.
    ColorPair* DrawnPair(int pair) const;
    AllColorProps DrawnColors() const;
    IFrameCounter* Counter() const;
    // Face sampler at the factor of the anti-aliased state; outline sampler only with an outline.
    void PrepareSamplers();
    // Samples the mask by the copy, the box filter or the area sampler, as the raster state asks.
    bool Sample(std::unique_ptr<COneBitPixels> mask, float width, float height);
    virtual void BlitFaceFast(int x, int y, CAlphaAgent& agent);
    virtual void BlitFaceFine(float x, float y, CAlphaAgent& agent, Field field);
    virtual void DrawShadowFast(int x, int y, CAlphaAgent& agent);
    virtual void DrawShadowFine(float x, float y, CAlphaAgent& agent, Field field);
    // Draws twice by fields when the output is fielded, else once on every row.
    template <typename Drawer>
    void ByFields(FloatPair at, FloatPair second, Drawer draw);

    CTitleFx* controller_ = nullptr;
    std::unique_ptr<COneBitSuperSampler> faceSampler_;
    std::unique_ptr<COneBitSuperSampler> outlineSampler_;
    std::unique_ptr<CLocSizeKeyFrameManager> locationKeys_;
    std::unique_ptr<CLocSizeKeyFrameManager> sizeKeys_;
    std::unique_ptr<ColorPair> faceColor_;
    std::unique_ptr<CShadowMaker> shadow_;
    std::unique_ptr<COutlineMaker> outline_;
    std::unique_ptr<CAllColorProps> colors_;
    std::unique_ptr<CAlphaPixmap> shadowImage_;
    std::unique_ptr<CAlphaPixmap> outlineImage_;
    FloatPair location_;
    FloatPair secondLocation_;
    FloatPair size_;
    bool selected_ = false;
    bool primary_ = false;
    bool antiAliased_ = false;
    bool subpixelSize_ = false;
    bool needsRender_ = false;
    bool colorChangePending_ = false;
    int colorChangeKind_ = ColorKind::kNone;
    bool rasterized_ = false;
    bool shadowStale_ = false;
    bool outlineStale_ = false;
    CGlyph* parent_ = nullptr;
};

class CFontGlyph : public CGlyph {
public:
    void Initialize() override;
    void Flow(FlowControl& flow) override;
    void CreatePropertyCommand(const IGlyphInfo& source, int kind) override;
    FontProps GetFontProps() const override;
    void SetFontProps(const FontProps& props);

protected:
    std::unique_ptr<CFontProps> font_;
    bool fontChanged_ = false;
};

class CGraphicGlyph : public CGlyph {
public:
    uint16_t GetClassId() const override { return ClassId::kGraphicGlyph; }
    void Initialize() override;
    void Flow(FlowControl& flow) override;
    bool Rasterize() override;
    void CreatePropertyCommand(const IGlyphInfo& source, int kind) override;
    int GetShape() const override { return shape_; }
    void SetShape(int shape);

private:
    int32_t shape_ = -1;
};

// Half away from zero.
inline int RoundHalfAway(float value) {
    return static_cast<int>(value < 0 ? value - 0.5f : value + 0.5f);
}

}  // namespace glyphfx
