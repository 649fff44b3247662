// A run of 8-bit characters in one typeface, stretched to fill the object's box, in lines and in two columns
// split by '^'; it may roll up through the frame or crawl across it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libs/win/handle.h"
#include "plugins/effects/glyphfx/char_glyph.h"

namespace glyphfx {

namespace Justification {
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
inline constexpr int kCentre = 2;
inline constexpr int kOuterColumns = 3;
inline constexpr int kInnerColumns = 4;
}  // namespace Justification

// Which point of the box stays put when the text makes it grow; kNone keeps the box and fits the font.
namespace ResizeAnchor {
inline constexpr int kCentre = 0;
inline constexpr int kTopLeft = 1;
inline constexpr int kBottomLeft = 2;
inline constexpr int kTopRight = 3;
inline constexpr int kBottomRight = 4;
inline constexpr int kNone = 5;
}  // namespace ResizeAnchor

// Line breaks and the codes from 32 up; tabs, line feeds and the other control codes are refused.
constexpr bool IsAcceptedCode(int code) {
    const int byte = code & 0xFF;
    return byte == kLineBreak || byte >= 32;
}
// The bytes of a pasted text that the text takes, at most kLongestPaste of them.
inline constexpr size_t kLongestPaste = 64000;
std::string FilteredPaste(std::string_view text);

// A font selected into a memory device context of its own; asking for the same font again keeps it.
class FontDc {
public:
    FontDc();
    FontDc(const FontDc&) = delete;
    ~FontDc();
    HDC Dc() const { return dc_.Get(); }
    bool HasFont() const { return static_cast<bool>(font_); }
    void SetFont(const LOGFONTA& font);

private:
    win::MemoryDc dc_;
    win::Font font_;
    LOGFONTA logical_{};
    HGDIOBJ original_ = nullptr;
};

class CTextGlyph : public CFontGlyph {
public:
    CTextGlyph();
    ~CTextGlyph() override;

    uint16_t GetClassId() const override { return ClassId::kTextGlyph; }
    void Flow(FlowControl& flow) override;
    void Attach(CTitleFx& controller) override;
    void Initialize() override;

    bool IsText() const override { return true; }
    bool IsDrawable() const override { return false; }
    void Draw(CAlphaAgent& agent, bool subpixel) override;
    void Interpolate() override;
    bool IsAnimated() const override;
    bool CheckRenderState() override;
    bool Rasterize() override;
    void MakeShadow() override;
    void MakeOutline() override;
    void Recolor(int kind) override;
    void Deselect() override;
    void Invalidate() override;
    void SetSelected(bool selected) override;
    void CreatePropertyCommand(const IGlyphInfo& source, int kind) override;
    std::unique_ptr<ICommand> CreateTypeCommand(int code) override;
    std::unique_ptr<ICommand> CreateDeleteCommand(int key) override;
    // The command for the filtered clipboard text while editing.
    std::unique_ptr<ICommand> Paste();
    std::unique_ptr<ICommand> PasteText(std::string_view text);
    bool IsEditing() const override { return editing_; }
    void SetEditing(bool editing) override;
    // Caret movement while editing; false for a key it does not use.
    bool HandleKey(int key, CAlphaAgent& view);
    void BeginEditAt(CAlphaAgent& view, POINT point);
    void UpdateCaret(CAlphaAgent& view);
    FloatPair ConstrainSize(FloatPair size, bool heightGiven) const override;
    bool GetAspect(float& ratio, int& gutter) const override;
    int GetGutter() const override;
    void SetAnimated(const AnimationRecord& record) override;
    AnimationRecord GetAnimated() const override;
    int GetKerning() const override;
    TextProps GetTextProps() const override { return props_; }
    void SetTextProps(const TextProps& props);

    // What the commands change.
    int CaretIndex() const { return caret_; }
    void SetCaret(int index) { caret_ = index; }
    void InsertChar(int code);
    void InsertCharObject(std::unique_ptr<CMiniOneCharGlyph> character);
    std::unique_ptr<CMiniOneCharGlyph> RemoveCharAt(int index);
    int CharCount() const { return static_cast<int>(chars_.size()); }
    const CMiniOneCharGlyph& CharAt(int index) const { return *chars_[static_cast<size_t>(index)]; }
    std::string Text() const;
    int ResizeAnchorValue() const { return anchor_; }
    void SetResizeAnchor(int anchor) { anchor_ = anchor; }
    float FontWidth() const { return fontWidth_; }
    float FontHeight() const { return fontHeight_; }
    int CachedCount() const { return static_cast<int>(cache_.size()); }

    // The shared glyph of a code, made and measured on first use; never evicted (there are 256 codes).
    COneCharGlyph* CachedGlyph(int code);
    HDC SquareMetricsDc() const { return square_.Dc(); }
    HDC NaturalMetricsDc() const { return natural_.Dc(); }
    HDC DrawingDc(bool antiAliased) const { return antiAliased ? superSampled_.Dc() : drawing_.Dc(); }

private:
    LOGFONTA Font(int height, int width) const;
    void CreateMeasuringFonts();
    void CreateDrawingFonts();
    float MeasureAspect() const;
    void ApplyAspect();
    void FitFont();
    void Layout();
    void Justify(float total, float firstColumn);
    void ResizeBox(FloatPair size);
    void RenderCache();
    // Whether the character at `index` is the first '^' of its line in a column justification.
    std::vector<bool> Splits() const;
    void HitTest(FloatPair point);

    std::map<int, std::unique_ptr<COneCharGlyph>> cache_;
    std::vector<std::unique_ptr<CMiniOneCharGlyph>> chars_;
    int32_t anchor_ = ResizeAnchor::kTopLeft;
    TextProps props_{};
    float justificationAnchor_ = 0;
    FontDc square_, natural_, drawing_, superSampled_;
    bool editing_ = false;
    int caret_ = -1;
    int caretHeight_ = 0;
    float fontWidth_ = 0;
    float fontHeight_ = 0;
    float aspect_ = 0;
    bool renderComplete_ = true;
    bool textChanged_ = false;
    bool propsChanged_ = false;
    bool roll_ = false;
    bool crawl_ = false;
    float motionEnd_ = 1.0f;
    float lastPosition_ = 1.0f;
    int32_t kerning_ = 0;
    bool kerningChanged_ = false;
    bool rememberedAntiAlias_ = false;
    bool rememberedSubpixelSize_ = false;
};

}  // namespace glyphfx
