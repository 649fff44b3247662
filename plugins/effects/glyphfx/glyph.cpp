/*
 * Holds the properties of title objects and turns them into images that an agent composites.
 * Refresh drives the work: it interpolates the key frames, asks CheckRenderState whether the face
 * image still fits, rasterizes if not, and remakes the outline and shadow that depend on it. Draw
 * only places what Refresh left. Colours live twice, as a stored record and as drawing pairs, so a
 * preview can change the second alone. A glyph without its own colours, shadow, outline or font
 * uses those of the nearest parent that has them. Property edits become commands on the
 * controller's stack.
 */
#include "plugins/effects/glyphfx/glyph.h"

#include <windows.h>

#include <cmath>
#include <optional>

#include "libs/win/gdi.h"
#include "plugins/effects/glyphfx/agent.h"
#include "plugins/effects/glyphfx/commands.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

namespace {

constexpr int kSmallestGraphic = 3;
constexpr int kLargestRaster = 2048;
constexpr int kAntiAliasFactor = 4;
// RoundRect takes the width and height of the corner ellipse, so 60 gives a corner radius of 30
// pixels. ShapeMask multiplies it by the sampling factor, 240 at factor 4, to keep the corner the
// same size in the finished image.
constexpr int kRoundCorner = 60;
// Face, shadow and outline, each a first and a second colour.
constexpr int kColorPairs = 3;

// The first pair whose colours differ, or none.
std::optional<int> FirstChangedPair(const AllColorProps& a, const AllColorProps& b) {
    for (int pair = 0; pair < kColorPairs; ++pair) {
        // Pair 1, the shadow, compares entries 2 and 3. If several pairs differ, the lowest index
        // is reported.
        const auto first = static_cast<size_t>(2 * pair);
        if (a.colors[first] != b.colors[first] || a.colors[first + 1] != b.colors[first + 1]) return pair;
    }
    return std::nullopt;
}

}  // namespace

CGlyph::CGlyph() = default;
CGlyph::~CGlyph() = default;

// Null detaches the glyph: Counter() then gives null, and the key frames and shadow receive that
// null too.
void CGlyph::SetController(CTitleFx* controller) {
    controller_ = controller;
    IFrameCounter* counter = Counter();
    if (locationKeys_) locationKeys_->SetFrameCounter(counter);
    if (sizeKeys_) sizeKeys_->SetFrameCounter(counter);
    if (shadow_) shadow_->SetFrameCounter(counter);
}

IFrameCounter* CGlyph::Counter() const {
    return controller_ ? &controller_->GetFrameCounter() : nullptr;
}

// Rebuilds what the stream does not hold. The drawing pairs are made again from the stored record,
// and the counter must be set before Interpolate can ask for the current frame.
void CGlyph::Attach(CTitleFx& controller) {
    if (colors_) {
        faceColor_ = std::make_unique<ColorPair>();
        faceColor_->Set(colors_->colors[0], colors_->colors[1]);
        if (shadow_) shadow_->Color().Set(colors_->colors[2], colors_->colors[3]);
    }
    // A glyph with a parent gets no outline of its own, so Outline() goes on finding the parent's.
    if (!outline_ && !parent_) outline_ = std::make_unique<COutlineMaker>();
    SetController(&controller);
    Interpolate();
}

void CGlyph::Flow(FlowControl& flow) {
    const int version = flow.FlowVersion(2);
    flow.FlowObject(locationKeys_, {ClassId::kLocSizeKeyFrameManager});
    flow.FlowObject(sizeKeys_, {ClassId::kLocSizeKeyFrameManager});
    flow.FlowObject(shadow_, {ClassId::kShadowMaker});
    flow.FlowObject(colors_, {ClassId::kAllColorProps});
    if (version >= 2) {
        // The value is dropped, but the byte has to be consumed, because the fields of a derived
        // class follow it in the stream.
        bool reserved = false;
        flow.FlowBool(reserved);
    }
}

void CGlyph::Initialize() {
    IFrameCounter* counter = Counter();
    locationKeys_ = std::make_unique<CLocSizeKeyFrameManager>();
    sizeKeys_ = std::make_unique<CLocSizeKeyFrameManager>();
    locationKeys_->SetFrameCounter(counter);
    sizeKeys_->SetFrameCounter(counter);
    location_ = {0, 0};
    locationKeys_->SetValueAt(location_);
    const int width = counter ? counter->GetWidth() : 0;
    const int height = counter ? counter->GetHeight() : 0;
    // A new object is a quarter of the frame in whole pixels: a frame of 720 by 486 gives 180 by
    // 121. Without a counter the size is 0 by 0.
    size_ = {static_cast<float>(width / 4), static_cast<float>(height / 4)};
    sizeKeys_->SetValueAt(size_);
    faceColor_ = std::make_unique<ColorPair>();
    shadow_ = std::make_unique<CShadowMaker>();
    shadow_->SetFrameCounter(counter);
    outline_ = std::make_unique<COutlineMaker>();
    colors_ = std::make_unique<CAllColorProps>();
    // The face pair, shadow, outline and stored record must all exist by now, since this call
    // fills each of them and skips those that are null.
    ApplyAllColors(
        {{Rgba(0, 0, 255), kOpaqueBlack, kOpaqueBlack, kOpaqueBlack, Rgba(255, 0, 0), kOpaqueBlack}});
    // There is no image to recolour yet. Left set, the flag would make the first Refresh return
    // early without rasterizing.
    colorChangePending_ = false;
}

void CGlyph::Refresh(bool interpolate) {
    // A colour change tints the existing image and ends this refresh; interpolation and any other
    // stale state wait for the next call.
    if (colorChangePending_) {
        colorChangePending_ = false;
        Recolor(colorChangeKind_);
        return;
    }
    // This has to come before the render check, because a new size from the key frames sets
    // needsRender_.
    if (interpolate) Interpolate();
    if (CheckRenderState()) {
        rasterized_ = Rasterize();
        // Cleared even if Rasterize failed; rasterized_ is then false, which makes
        // CheckRenderState ask for another attempt at the next refresh.
        needsRender_ = false;
        // Both are derived from the face, so a new face image makes them stale.
        if (IsDrawable()) shadowStale_ = outlineStale_ = true;
    }
    if (outlineStale_) MakeOutline();
    if (shadowStale_) MakeShadow();
}

void CGlyph::Interpolate() {
    IFrameCounter* counter = Counter();
    if (locationKeys_) {
        locationKeys_->GetValue(location_, false);
        if (counter && counter->IsFielded()) locationKeys_->GetValue(secondLocation_, true);
    }
    if (sizeKeys_) {
        // The key frames write into a copy, so that SetSizeValue can compare old with new and ask
        // for a render only on a real change.
        FloatPair size = size_;
        if (sizeKeys_->GetValue(size, false)) SetSizeValue(size);
    }
}

void CGlyph::SetSizeValue(FloatPair size) {
    // Going from 100 to 100.0005 is ignored. Since size_ then keeps its old value, small steps add
    // up until they pass the threshold.
    if (std::fabs(size.first - size_.first) < 0.001f && std::fabs(size.second - size_.second) < 0.001f)
        return;
    size_ = size;
    needsRender_ = true;
}

bool CGlyph::IsAnimated() const {
    return (locationKeys_ && locationKeys_->IsAnimated()) || (sizeKeys_ && sizeKeys_->IsAnimated());
}

// Decides whether the face must be rasterized again and, if so, at what quality. Say anti-aliasing
// is on but full quality is not allowed: a changed glyph gets a plain draft and RequestRender is
// called. Later checks keep that draft and repeat the request, until one finds full quality
// allowed, sees that antiAliased_ differs and answers true.
bool CGlyph::CheckRenderState() {
    if (!controller_) return false;
    const bool antiAlias = controller_->UseAntiAlias();
    const bool subpixelSize = controller_->UseSubpixelSize();
    if (controller_->IsBackgroundRendering()) {
        // In a background render, an image that is already anti-aliased with the same sub-pixel
        // setting is kept; otherwise the controller's settings are taken over in full.
        if (rasterized_ && antiAliased_ && subpixelSize == subpixelSize_) return false;
        antiAliased_ = antiAlias;
        subpixelSize_ = subpixelSize;
        return true;
    }
    const bool full = controller_->RenderFullQuality();
    if (ColorPair* face = FaceColor(); face && face->Space() != controller_->GetColorSpace()) {
        // The space is set before rasterizing, so that the sampler works with a colour already in
        // the controller's space.
        face->SetSpace(controller_->GetColorSpace());
    }
    bool answer = true;
    // The third test catches anti-aliasing being switched off: a smooth image is then replaced
    // even when only a draft is allowed.
    if (rasterized_ && !needsRender_ && (antiAlias || !antiAliased_) &&
        (!full || (antiAlias == antiAliased_ && subpixelSize == subpixelSize_))) {
        answer = false;
    } else {
        antiAliased_ = full && antiAlias;
        subpixelSize_ = full && subpixelSize;
    }
    if ((antiAlias && !antiAliased_) || subpixelSize != subpixelSize_) controller_->RequestRender();
    return answer;
}

void CGlyph::PrepareSamplers() {
    ISamplerCallback* callback = controller_ ? controller_->GetSamplerCallback() : nullptr;
    if (!faceSampler_) faceSampler_ = std::make_unique<COneBitSuperSampler>(FaceColor(), callback);
    // The sampler outlives the pair it was made with: Attach replaces faceColor_, and FaceColor()
    // may find a parent's pair, so the pointer is set again before each rasterizing.
    faceSampler_->SetColor(FaceColor());
    faceSampler_->SetFactor(antiAliased_ ? kAntiAliasFactor : 1);
    COutlineMaker* outline = Outline();
    if (!outline || outline->Width() < 1) {
        outlineSampler_.reset();
        return;
    }
    if (!outlineSampler_)
        outlineSampler_ = std::make_unique<COneBitSuperSampler>(&outline->Color(), callback);
    // Face and outline share one factor, so that their images match in scale.
    outlineSampler_->SetFactor(faceSampler_->Factor());
}

// PrepareSamplers must have run, since the face sampler is used without a check. Only the area
// sampler takes the fractional size, such as a width of 100.4; the other two work from the
// whole-pixel target.
bool CGlyph::Sample(std::unique_ptr<COneBitPixels> mask, float width, float height) {
    faceSampler_->SetSource(std::move(mask));
    if (!antiAliased_) return faceSampler_->CopyBits();
    if (!subpixelSize_) return faceSampler_->BoxSample();
    return faceSampler_->AreaSample(width, height);
}

void CGlyph::FreeRaster() {
    if (faceSampler_) faceSampler_->FreeResult();
    rasterized_ = false;
}

void CGlyph::MakeShadow() {
    shadowImage_.reset();
    CShadowMaker* shadow = Shadow();
    CAlphaPixmap* face = FaceImage();
    // Returning here leaves shadowStale_ set, so the shadow is made once the glyph can be drawn. A
    // hidden shadow or a zero offset does clear the flag and leaves no image.
    if (!IsDrawable()) return;
    if (shadow && shadow->OffsetPixels() != 0 && face) {
        if (controller_) shadow->Color().SetSpace(controller_->GetColorSpace());
        if (!shadow->IsHidden()) {
            shadowImage_ = std::make_unique<CAlphaPixmap>(true, false);
            shadowImage_->MakeShadowImage(*face, shadow->Color().First());
        }
    }
    shadowStale_ = false;
}

// With parity 1 the first position goes to the odd rows and the second to the even ones; with
// parity 0 it is the other way round. Unfielded output ignores the second position.
template <typename Drawer>
void CGlyph::ByFields(FloatPair at, FloatPair second, Drawer draw) {
    IFrameCounter* counter = Counter();
    if (!counter || !counter->IsFielded()) return draw(at, Field::Both);
    const int parity = counter->GetFieldParity();
    draw(at, parity ? Field::Odd : Field::Even);
    draw(second, parity ? Field::Even : Field::Odd);
}

// A child's location is relative to its parent's. The two are added before rounding, so a child at
// 12.4 in a parent at 100.3 lands on 113, where rounding each first would give 112.
void CGlyph::Draw(CAlphaAgent& agent, bool subpixel) {
    FloatPair at = location_;
    FloatPair second = secondLocation_;
    if (parent_) {
        at = {at.first + parent_->location_.first, at.second + parent_->location_.second};
        second = {second.first + parent_->secondLocation_.first,
                  second.second + parent_->secondLocation_.second};
    }
    CShadowMaker* shadow = Shadow();
    const bool withShadow = shadow && shadow->OffsetPixels() > 0;
    if (subpixel) {
        // The shadow is laid down for both fields before either face pass, so it never covers a
        // face already drawn.
        ByFields(at, second, [&](FloatPair position, Field field) {
            if (withShadow) DrawShadowFine(position.first, position.second, agent, field);
        });
        ByFields(at, second, [&](FloatPair position, Field field) {
            BlitFaceFine(position.first, position.second, agent, field);
        });
        return;
    }
    // The whole-pixel path has no fields and uses the first position alone.
    const int x = RoundHalfAway(at.first);
    const int y = RoundHalfAway(at.second);
    if (withShadow) DrawShadowFast(x, y, agent);
    BlitFaceFast(x, y, agent);
}

void CGlyph::BlitFaceFast(int x, int y, CAlphaAgent& agent) {
    if (const CAlphaPixmap* face = FaceImage()) agent.DrawImage(x, y, *face);
}

void CGlyph::BlitFaceFine(float x, float y, CAlphaAgent& agent, Field field) {
    if (const CAlphaPixmap* face = FaceImage()) agent.DrawAlphaImage(x, y, *face, field);
}

// The shadow image starts one outline width above and to the left of the face: with a width of 3,
// a face at x 40 puts it at 37. Shadow() is not null here, because Draw calls this only after
// finding one.
void CGlyph::DrawShadowFast(int x, int y, CAlphaAgent& agent) {
    const COutlineMaker* outline = Outline();
    const int width = outline ? outline->Width() : 0;
    if (shadowImage_) Shadow()->DrawFast(x - width, y - width, *shadowImage_, agent);
}

void CGlyph::DrawShadowFine(float x, float y, CAlphaAgent& agent, Field field) {
    const COutlineMaker* outline = Outline();
    const float width = static_cast<float>(outline ? outline->Width() : 0);
    if (shadowImage_) Shadow()->DrawFine(x - width, y - width, *shadowImage_, agent, field);
}

// The current value comes from this glyph and the wanted one from the source, and where a command
// takes both, the current one goes first. Kinds not listed, such as font and shape, are handled by
// the derived classes before they call this.
void CGlyph::CreatePropertyCommand(const IGlyphInfo& source, int kind) {
    if (!controller_) return;
    CCommandStack& stack = controller_->GetCommandStack();
    switch (kind) {
        case PropertyKind::kLocation: {
            const FloatPair at = source.GetLocation();
            return stack.Execute(
                std::make_unique<CMoveGlyphCommand>(this, RoundHalfAway(at.first), RoundHalfAway(at.second)));
        }
        case PropertyKind::kSize: {
            const FloatPair size = source.GetSize();
            return stack.Execute(std::make_unique<CSizeGlyphCommand>(
                this, static_cast<int>(size.first + 0.5f), static_cast<int>(size.second + 0.5f)));
        }
        case PropertyKind::kAnimation:
            return stack.Execute(
                std::make_unique<CChangeOtherLocSizePropCommand>(this, GetAnimated(), source.GetAnimated()));
        case PropertyKind::kShadow:
            return stack.Execute(
                std::make_unique<CChangeShadowPropCommand>(this, GetShadow(), source.GetShadow()));
        case PropertyKind::kColors:
            return stack.Execute(
                std::make_unique<CChangeAllColorPropCommand>(this, GetColors(), source.GetColors()));
        // A reset is applied directly and puts nothing on the command stack.
        case PropertyKind::kColorReset: return ApplyAllColors(source.GetColors());
        default: return;
    }
}

void CGlyph::Deselect() {
    SetSelected(false);
    if (controller_) controller_->DeselectAll();
}

void CGlyph::SetSelected(bool selected) {
    selected_ = primary_ = selected;
}

// A colour being tried: only the drawing colours change, so that the command that keeps the choice
// still finds the colours from before in the stored record.
void CGlyph::SetColors(const AllColorProps& colors) {
    // Comparing with the drawn colours, not the stored ones, lets a preview return to the stored
    // colour and still count as a change. One call changes one pair.
    const std::optional<int> pair = FirstChangedPair(colors, DrawnColors());
    if (!pair) return;
    if (ColorPair* target = DrawnPair(*pair))
        target->Set(colors.colors[2 * *pair], colors.colors[2 * *pair + 1]);
    Recolor(*pair + 1);
}

// Stores the colours and fills the drawing pairs, but leaves the image to the next Refresh.
void CGlyph::ApplyAllColors(const AllColorProps& colors) {
    // This must be worked out before the loop below overwrites the pairs that DrawnColors reads.
    const std::optional<int> changed = FirstChangedPair(colors, DrawnColors());
    if (colors_) colors_->colors = colors.colors;
    for (int pair = 0; pair < kColorPairs; ++pair) {
        // DrawnPair searches up the parents, so for a child without its own pair this sets the
        // parent's.
        if (ColorPair* target = DrawnPair(pair))
            target->Set(colors.colors[2 * pair], colors.colors[2 * pair + 1]);
    }
    if (changed) {
        colorChangePending_ = true;
        colorChangeKind_ = *changed + 1;
    }
}

ColorPair* CGlyph::DrawnPair(int pair) const {
    if (pair == 0) return FaceColor();
    if (pair == 1) return Shadow() ? &Shadow()->Color() : nullptr;
    return Outline() ? &Outline()->Color() : nullptr;
}

// What the raster shows; a pair without a drawing colour counts as stored.
AllColorProps CGlyph::DrawnColors() const {
    AllColorProps drawn = GetColors();
    for (int pair = 0; pair < kColorPairs; ++pair) {
        if (const ColorPair* color = DrawnPair(pair)) {
            drawn.colors[static_cast<size_t>(2 * pair)] = color->RgbFirst();
            drawn.colors[static_cast<size_t>(2 * pair + 1)] = color->RgbSecond();
        }
    }
    return drawn;
}

// Tints a finished image with the first colour of the pair, with no new rasterizing. Any kind
// other than face and shadow means the outline, and a missing image or colour is skipped.
void CGlyph::Recolor(int kind) {
    CAlphaPixmap* image = kind == ColorKind::kFace     ? FaceImage()
                          : kind == ColorKind::kShadow ? shadowImage_.get()
                                                       : outlineImage_.get();
    const ColorPair* color = kind == ColorKind::kFace     ? FaceColor()
                             : kind == ColorKind::kShadow ? (Shadow() ? &Shadow()->Color() : nullptr)
                                                          : (Outline() ? &Outline()->Color() : nullptr);
    if (image && color) image->Recolor(color->First());
}

// Only the two key-frame flags are used here; the record's roll, crawl and motion fields are
// ignored.
void CGlyph::SetAnimated(const AnimationRecord& record) {
    if (locationKeys_) locationKeys_->SetAnimated(record.locationAnimated);
    if (sizeKeys_) sizeKeys_->SetAnimated(record.sizeAnimated);
}

AnimationRecord CGlyph::GetAnimated() const {
    AnimationRecord record;
    record.locationAnimated = locationKeys_ && locationKeys_->IsAnimated();
    record.sizeAnimated = sizeKeys_ && sizeKeys_->IsAnimated();
    return record;
}

ShadowRecord CGlyph::GetShadow() const {
    CShadowMaker* shadow = Shadow();
    return shadow ? shadow->GetShadow() : ShadowRecord{};
}

void CGlyph::SetShadowRecord(const ShadowRecord& record) {
    if (CShadowMaker* shadow = Shadow()) shadow->SetShadow(record);
    // The next Refresh remakes the shadow image from the existing face, without rasterizing the
    // face again.
    shadowStale_ = true;
}

AllColorProps CGlyph::GetColors() const {
    for (const CGlyph* glyph = this; glyph; glyph = glyph->parent_) {
        if (glyph->colors_) return *glyph->colors_;
    }
    return {};
}

// The pair still belongs to the glyph it was found in, so the pointer is good only until that
// glyph replaces it or is destroyed.
ColorPair* CGlyph::FaceColor() const {
    for (const CGlyph* glyph = this; glyph; glyph = glyph->parent_) {
        if (glyph->faceColor_) return glyph->faceColor_.get();
    }
    return nullptr;
}

CShadowMaker* CGlyph::Shadow() const {
    for (const CGlyph* glyph = this; glyph; glyph = glyph->parent_) {
        if (glyph->shadow_) return glyph->shadow_.get();
    }
    return nullptr;
}

COutlineMaker* CGlyph::Outline() const {
    for (const CGlyph* glyph = this; glyph; glyph = glyph->parent_) {
        if (glyph->outline_) return glyph->outline_.get();
    }
    return nullptr;
}

void CFontGlyph::Initialize() {
    font_ = std::make_unique<CFontProps>();
    CGlyph::Initialize();
}

void CFontGlyph::Flow(FlowControl& flow) {
    // This version is separate from the one that CGlyph::Flow stores next, so each class can grow
    // its fields on its own.
    flow.FlowVersion(1);
    CGlyph::Flow(flow);
    flow.FlowObject(font_, {ClassId::kFontProps});
}

void CFontGlyph::CreatePropertyCommand(const IGlyphInfo& source, int kind) {
    if (kind != PropertyKind::kFont) return CGlyph::CreatePropertyCommand(source, kind);
    if (controller_) {
        controller_->GetCommandStack().Execute(
            std::make_unique<CChangeFontPropCommand>(this, GetFontProps(), source.GetFontProps()));
    }
}

FontProps CFontGlyph::GetFontProps() const {
    for (const CGlyph* glyph = this; glyph; glyph = glyph->Parent()) {
        // Parents are plain CGlyph pointers, so the cast skips those that are not font glyphs as
        // well as those without a font of their own.
        if (const auto* font = dynamic_cast<const CFontGlyph*>(glyph); font && font->font_)
            return *font->font_;
    }
    return {};
}

void CFontGlyph::SetFontProps(const FontProps& props) {
    // From here on the glyph has its own font and no longer follows its parent's.
    if (!font_) font_ = std::make_unique<CFontProps>();
    // The cast limits the assignment to the FontProps part and leaves the rest of the stored
    // object alone.
    static_cast<FontProps&>(*font_) = props;
    fontChanged_ = true;
    needsRender_ = true;
}

void CGraphicGlyph::Initialize() {
    shape_ = Shape::kRectangle;
    CGlyph::Initialize();
    // The base call has just made colors_ and faceColor_. Both are changed together, so that the
    // stored record and the drawing pair agree.
    colors_->colors[0] = Rgba(255, 128, 64);
    colors_->colors[1] = kOpaqueBlack;
    faceColor_->Set(colors_->colors[0], colors_->colors[1]);
}

void CGraphicGlyph::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    CGlyph::Flow(flow);
    flow.FlowInt(shape_);
}

void CGraphicGlyph::SetShape(int shape) {
    shape_ = shape;
    needsRender_ = true;
}

void CGraphicGlyph::CreatePropertyCommand(const IGlyphInfo& source, int kind) {
    if (kind != PropertyKind::kShape) return CGlyph::CreatePropertyCommand(source, kind);
    if (controller_) {
        controller_->GetCommandStack().Execute(std::make_unique<CChangeGraphicPropCommand>(
            this, GraphicShape{shape_}, GraphicShape{source.GetShape()}));
    }
}

namespace {

// The shape drawn white on black into a one-bit bitmap and read out bottom-up.
std::unique_ptr<COneBitPixels> ShapeMask(int shape, int width, int height, int factor) {
    auto mask = std::make_unique<COneBitPixels>(width, height, false);
    const win::MemoryDc dc(CreateCompatibleDC(nullptr));
    const win::Bitmap bitmap(CreateBitmap(width, height, 1, 1, nullptr));
    if (!dc || !bitmap) return nullptr;
    {
        // The selections end with this block, because GetDIBits requires that the bitmap is not
        // selected into a device context.
        const win::Selection bits(dc.Get(), bitmap.Get());
        const win::Selection pen(dc.Get(), GetStockObject(WHITE_PEN));
        const win::Selection brush(dc.Get(), GetStockObject(WHITE_BRUSH));
        // A bitmap created without initial bits has undefined content, so the background is
        // cleared first.
        PatBlt(dc.Get(), 0, 0, width, height, BLACKNESS);
        switch (shape) {
            case Shape::kRoundedRectangle:
                RoundRect(dc.Get(), 0, 0, width, height, kRoundCorner * factor, kRoundCorner * factor);
                break;
            case Shape::kClippedRectangle: {
                // Corners are pixel positions, hence the minus one. A mask of 81 by 41 gives w 80,
                // h 40, d 10 and e 5, so the top edge runs from 10 to 70 and the right edge from 5
                // to 35.
                const int w = width - 1, h = height - 1, d = w / 8, e = h / 8;
                const POINT corners[] = {{d, 0},     {w - d, 0}, {w, e},     {w, h - e},
                                         {w - d, h}, {d, h},     {0, h - e}, {0, e}};
                Polygon(dc.Get(), corners, 8);
                break;
            }
            case Shape::kEllipse: Ellipse(dc.Get(), 0, 0, width, height); break;
            // Any unknown value, including the initial -1, is drawn as a plain rectangle.
            default: Rectangle(dc.Get(), 0, 0, width, height); break;
        }
    }
    // GetDIBits writes a two-entry colour table behind the header for one-bit pixels, and
    // BITMAPINFO itself has room for only one entry.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{{.biSize = sizeof(BITMAPINFOHEADER),
            .biWidth = width,
            .biHeight = height,
            .biPlanes = 1,
            .biBitCount = 1,
            .biCompression = BI_RGB},
           {}};
    // The call returns the number of rows copied, so anything but the full height is a failure. It
    // pads rows to four bytes, a layout that the mask's buffer has to share: 33 pixels take 8
    // bytes.
    if (GetDIBits(dc.Get(), bitmap.Get(), 0, static_cast<UINT>(height), mask->Bits().data(),
                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != height) {
        return nullptr;
    }
    // The palette says which value is white; the mask's bits are set where the shape is.
    if (info.colors[0].rgbRed != 0) {
        // When value 0 is white the shape came out as clear bits, so 0x0F has to become 0xF0.
        for (uint8_t& byte : mask->Bits()) byte = static_cast<uint8_t>(~byte);
    }
    return mask;
}

}  // namespace

bool CGraphicGlyph::Rasterize() {
    PrepareSamplers();
    const float width = size_.first;
    const float height = size_.second;
    const bool drawable = width >= kSmallestGraphic && height >= kSmallestGraphic &&
                          width <= kLargestRaster && height <= kLargestRaster && Counter() &&
                          Counter()->GetWidth() > 1 && Counter()->GetHeight() > 1;
    if (!drawable) {
        // A blank single pixel replaces the old image, so a glyph that is too small or too large
        // does not go on showing its last shape.
        faceSampler_->SetTargetSize(1, 1);
        faceSampler_->ClearResult();
        return false;
    }
    // Rounding up leaves room for a partly covered last column: a width of 100.2 needs 101 pixels.
    faceSampler_->SetTargetSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    int maskWidth = 0, maskHeight = 0;
    faceSampler_->GetSourceSize(maskWidth, maskHeight);
    if (maskWidth <= 0 || maskHeight <= 0) return false;
    std::unique_ptr<COneBitPixels> mask = ShapeMask(shape_, maskWidth, maskHeight, faceSampler_->Factor());
    // When GDI fails the glyph stays unrasterized, and the next Refresh tries again.
    if (!mask) return false;
    return Sample(std::move(mask), width, height);
}

}  // namespace glyphfx
