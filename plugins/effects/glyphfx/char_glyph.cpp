#include "plugins/effects/glyphfx/char_glyph.h"

#include <windows.h>

#include <cmath>

#include "plugins/effects/glyphfx/agent.h"
#include "plugins/effects/glyphfx/text_glyph.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

namespace {

constexpr float kEm = 2048;
constexpr int kLargestRaster = 2048;
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

}  // namespace

void COneCharGlyph::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    CFontGlyph::Flow(flow);
    uint8_t code = static_cast<uint8_t>(code_);
    flow.FlowBytes(&code, 1);
    code_ = static_cast<signed char>(code);
}

void COneCharGlyph::Attach(CTitleFx& controller) {
    CGlyph::Attach(controller);
    Measure();
}

void COneCharGlyph::SetOwner(CTextGlyph* owner) {
    owner_ = owner;
    parent_ = owner;
}

void COneCharGlyph::Measure() {
    if (!owner_) return;
    const UINT character = static_cast<uint8_t>(code_);
    GLYPHMETRICS metrics{};
    if (GetGlyphOutlineA(owner_->SquareMetricsDc(), character, GGO_METRICS, &metrics, 0, nullptr,
                         &kIdentity) == GDI_ERROR) {
        metrics = {};
    }
    TEXTMETRICA text{};
    GetTextMetricsA(owner_->SquareMetricsDc(), &text);
    metrics_.blackWidth = metrics.gmBlackBoxX / kEm;
    metrics_.blackHeight = metrics.gmBlackBoxY / kEm;
    metrics_.leftBearing = metrics.gmptGlyphOrigin.x / kEm;
    metrics_.advance = metrics.gmCellIncX / kEm;
    metrics_.rightBearing = metrics_.advance - metrics_.leftBearing - metrics_.blackWidth;
    metrics_.descent =
        (metrics.gmptGlyphOrigin.y - static_cast<float>(metrics.gmBlackBoxY) + text.tmDescent) / kEm;
    // A blank glyph reports a black box of 1 by 1.
    if (code_ == ' ') metrics_.blackWidth = metrics_.blackHeight = 0;
    RECT box{};
    const char text1[2] = {static_cast<char>(code_), 0};
    DrawTextA(owner_->NaturalMetricsDc(), text1, 1, &box, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    metrics_.aspect =
        box.bottom > box.top ? static_cast<float>(box.right - box.left) / (box.bottom - box.top) : 0;
}

bool COneCharGlyph::IsDrawable() const {
    return visible_ && code_ != ' ' && code_ != kLineBreak;
}

bool COneCharGlyph::CheckRenderState() {
    return IsDrawable() && CGlyph::CheckRenderState();
}

bool COneCharGlyph::Rasterize() {
    if (!owner_ || size_.first == 0 || size_.second == 0) return false;
    PrepareSamplers();
    float width = subpixelSize_ ? size_.first : static_cast<float>(static_cast<int>(size_.first + 0.5f));
    float height = subpixelSize_ ? size_.second : static_cast<float>(static_cast<int>(size_.second + 0.5f));
    if (!(width >= 0 && width <= kLargestRaster && height >= 0 && height <= kLargestRaster)) return false;
    const HDC dc = owner_->DrawingDc(antiAliased_);
    const UINT character = static_cast<uint8_t>(code_);
    GLYPHMETRICS metrics{};
    const DWORD bytes = GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, 0, nullptr, &kIdentity);
    if (bytes == GDI_ERROR || bytes == 0) return false;
    const int blackWidth = static_cast<int>(metrics.gmBlackBoxX);
    const int blackHeight = static_cast<int>(metrics.gmBlackBoxY);
    bitmapOffset_ = {0, 0};
    if (!subpixelSize_) {
        const int factor = faceSampler_->Factor();
        const int w = static_cast<int>(width), h = static_cast<int>(height);
        width = static_cast<float>(w + (blackWidth - w * factor) / factor);
        height = static_cast<float>(h + (blackHeight - h * factor) / factor);
        bitmapOffset_.y = -((blackHeight - h * factor) / factor);
    }
    if (antiAliased_) {
        width += 2;
        height += 2;
        bitmapOffset_.x -= 1;
        bitmapOffset_.y -= 1;
    }
    if (width < 1 || height < 1) return false;
    faceSampler_->SetTargetSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    auto mask = std::make_unique<COneBitPixels>(blackWidth, blackHeight, true);
    if (mask->Bits().size() < bytes ||
        GetGlyphOutlineA(dc, character, GGO_BITMAP, &metrics, static_cast<DWORD>(mask->Bits().size()),
                         mask->Bits().data(), &kIdentity) == GDI_ERROR) {
        return false;
    }
    return Sample(std::move(mask), width, height);
}

bool COneCharGlyph::Reaches(float x, float y, const CAlphaAgent& agent) const {
    return x <= agent.GetWidth() && y <= agent.GetHeight() && x + size_.first >= 0 && y + size_.second >= 0;
}

void COneCharGlyph::BlitAt(float x, float y, CAlphaAgent& agent, Field field, bool fine) {
    const CAlphaPixmap* face = FaceImage();
    if (!face || !Reaches(x, y, agent)) return;
    if (fine) {
        agent.DrawAlphaImage(x, y, *face, field);
    } else {
        agent.DrawImage(RoundHalfAway(x), RoundHalfAway(y), *face);
    }
}

void COneCharGlyph::ShadowAt(float x, float y, CAlphaAgent& agent, Field field, bool fine) {
    CShadowMaker* shadow = Shadow();
    if (!shadow || !shadowImage_) return;
    const COutlineMaker* outline = Outline();
    const int width = outline ? outline->Width() : 0;
    if (fine) {
        shadow->DrawFine(x - width, y - width, *shadowImage_, agent, field);
    } else {
        shadow->DrawFast(RoundHalfAway(x) - width, RoundHalfAway(y) - width, *shadowImage_, agent);
    }
}

void CMiniOneCharGlyph::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    uint8_t code = static_cast<uint8_t>(code_);
    flow.FlowBytes(&code, 1);
    code_ = static_cast<signed char>(code);
}

void CMiniOneCharGlyph::Attach(CTitleFx&) {
    SetCode(code_);
}

void CMiniOneCharGlyph::SetCode(int code) {
    code_ = static_cast<signed char>(code);
    shared_ = owner_ ? owner_->CachedGlyph(code_) : nullptr;
}

bool CMiniOneCharGlyph::IsDrawable() const {
    return visible_ && code_ != ' ' && code_ != kLineBreak;
}

void CMiniOneCharGlyph::SetSize(FloatPair size) {
    if (!shared_) return;
    shared_->SetSizeValue(size);
    shared_->SetVisible(true);
}

void CMiniOneCharGlyph::Draw(CAlphaAgent& agent, bool fine, bool shadow) {
    if (!IsDrawable() || !shared_ || !owner_) return;
    const POINT offset = shared_->BitmapOffset();
    const auto at = [&](FloatPair origin) {
        return FloatPair{origin.first + offset_.first + offset.x, origin.second + offset_.second + offset.y};
    };
    const auto draw = [&](FloatPair position, Field field) {
        if (shadow) {
            shared_->ShadowAt(position.first, position.second, agent, field, fine);
        } else {
            shared_->BlitAt(position.first, position.second, agent, field, fine);
        }
    };
    const IFrameCounter& counter = owner_->Controller()->GetFrameCounter();
    if (!fine || !counter.IsFielded()) return draw(at(owner_->GetLocation()), Field::Both);
    const int parity = counter.GetFieldParity();
    draw(at(owner_->GetLocation()), parity ? Field::Odd : Field::Even);
    draw(at(owner_->GetSecondFieldLocation()), parity ? Field::Even : Field::Odd);
}

}  // namespace glyphfx
