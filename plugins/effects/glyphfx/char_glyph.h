// The characters of a text object. Each distinct code is rasterized once, by a COneCharGlyph in the text's
// cache; each place in the text is a CMiniOneCharGlyph that points at it and adds its own offset.
#pragma once

#include <windows.h>

#include <array>

#include "plugins/effects/glyphfx/glyph.h"

namespace glyphfx {

class CTextGlyph;

inline constexpr int kLineBreak = 13;
inline constexpr int kColumnBreak = '^';

// Left, top, right, bottom, in pixels within the text object.
struct Cell {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// In units of the em: black box width and height, left bearing, right bearing, advance, bottom bearing, and
// the natural aspect ratio.
struct CharMetrics {
    float blackWidth = 0, blackHeight = 0, leftBearing = 0, rightBearing = 0, advance = -1, descent = 0,
          aspect = 0;
};

class COneCharGlyph : public CFontGlyph {
public:
    uint16_t GetClassId() const override { return ClassId::kOneCharGlyph; }
    void Flow(FlowControl& flow) override;
    void Attach(CTitleFx& controller) override;

    bool IsDrawable() const override;
    bool CheckRenderState() override;
    bool Rasterize() override;

    int GetCode() const { return code_; }
    void SetCode(int code) { code_ = static_cast<signed char>(code); }
    void SetOwner(CTextGlyph* owner);
    // Measures against the owner's measuring fonts.
    void Measure();
    const CharMetrics& Metrics() const { return metrics_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetUsed(bool used) { used_ = used; }
    bool IsUsed() const { return used_; }
    void MarkNeedsRender() { needsRender_ = true; }
    POINT BitmapOffset() const { return bitmapOffset_; }

    // The face, shadow and outline images at a position, when any of the glyph can reach the agent.
    void BlitAt(float x, float y, CAlphaAgent& agent, Field field, bool fine);
    void ShadowAt(float x, float y, CAlphaAgent& agent, Field field, bool fine);

private:
    bool Reaches(float x, float y, const CAlphaAgent& agent) const;

    CTextGlyph* owner_ = nullptr;
    int code_ = 0;
    CharMetrics metrics_;
    POINT bitmapOffset_ = {0, 0};
    bool visible_ = true;
    bool used_ = false;
};

class CMiniOneCharGlyph : public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kMiniOneCharGlyph; }
    void Flow(FlowControl& flow) override;
    void Attach(CTitleFx&) override;

    void SetOwner(CTextGlyph* owner) { owner_ = owner; }
    // Sets the code and finds the shared glyph in the owner's cache.
    void SetCode(int code);
    int GetCode() const { return code_; }
    COneCharGlyph* Shared() const { return shared_; }
    bool IsLineBreak() const { return code_ == kLineBreak; }
    bool IsDrawable() const;
    const Cell& GetCell() const { return cell_; }
    void SetCell(const Cell& cell) { cell_ = cell; }
    FloatPair GetPos() const { return offset_; }
    void SetPos(FloatPair offset) { offset_ = offset; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    // Sizes the shared glyph and makes it visible.
    void SetSize(FloatPair size);

    void Draw(CAlphaAgent& agent, bool fine, bool shadow);

private:
    CTextGlyph* owner_ = nullptr;
    COneCharGlyph* shared_ = nullptr;
    int code_ = 0;
    FloatPair offset_;
    Cell cell_;
    bool visible_ = true;
};

}  // namespace glyphfx
