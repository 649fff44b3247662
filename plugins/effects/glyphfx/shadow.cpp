/*
 * Places a glyph's shadow and outline images relative to its face and streams their settings. The
 * shadow's distance is kept as a fraction of the frame height, so it scales with the image drawn
 * on, while the outline's width is a plain pixel count. GetShadow and SetShadow convert between
 * that fraction and pixels through the frame counter.
 */
#include "plugins/effects/glyphfx/shadow.h"

#include <cmath>

#include "plugins/effects/glyphfx/agent.h"
#include "plugins/effects/glyphfx/controller.h"

namespace glyphfx {

namespace {

constexpr double kRadiansPerDegree = 0.017453292222222222;

}  // namespace

void CShadowMaker::Flow(FlowControl& flow) {
    // The order of these calls is the stream format. Version 1 has no fraction, so reading it
    // leaves `fraction_` as it was.
    const int version = flow.FlowVersion(2);
    flow.FlowInt(hidden_);
    flow.FlowInt(direction_);
    flow.FlowInt(offsetPixels_);
    if (version >= 2) flow.FlowFloat(fraction_);
}

ShadowRecord CShadowMaker::GetShadow() {
    const int height = counter_ ? counter_->GetHeight() : 0;
    // Refreshes the stored pixels too, which is why this getter is not const: a height of 480 and
    // a fraction of 0.02 give 10.
    offsetPixels_ = static_cast<int32_t>(height * fraction_ + 0.5);
    return {hidden_, direction_, fraction_, offsetPixels_, color_.RgbFirst(), color_.RgbSecond()};
}

void CShadowMaker::SetShadow(const ShadowRecord& record) {
    color_.Set(record.color1, record.color2);
    hidden_ = record.hidden;
    offsetPixels_ = record.offsetPixels;
    const int height = counter_ ? counter_->GetHeight() : 0;
    // The pixel offset decides and the record's own fraction is ignored: 12 pixels on 480 rows
    // become 0.025.
    fraction_ = height > 0 ? static_cast<float>(offsetPixels_) / height : 0.0f;
    direction_ = record.direction;
}

void CShadowMaker::Offset(int height, double& dx, double& dy) const {
    const double distance = height * static_cast<double>(fraction_);
    dx = distance * std::cos(direction_ * kRadiansPerDegree);
    dy = distance * std::sin(direction_ * kRadiansPerDegree);
}

void CShadowMaker::DrawFast(int x, int y, const CAlphaPixmap& image, CAlphaAgent& agent) const {
    // The pixel offset serves just as a switch here; the distance comes from the fraction and the
    // agent's height.
    if (offsetPixels_ == 0 || hidden_) return;
    double dx = 0, dy = 0;
    Offset(agent.GetHeight(), dx, dy);
    agent.DrawImage(x + static_cast<int>(dx + 0.5), y + static_cast<int>(dy + 0.5), image);
}

void CShadowMaker::DrawFine(float x, float y, const CAlphaPixmap& image, CAlphaAgent& agent,
                            Field field) const {
    if (offsetPixels_ == 0 || hidden_) return;
    double dx = 0, dy = 0;
    Offset(agent.GetHeight(), dx, dy);
    agent.DrawAlphaImage(static_cast<float>(x + dx), static_cast<float>(y + dy), image, field);
}

void COutlineMaker::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    flow.FlowInt(hidden_);
    flow.FlowInt(width_);
}

void COutlineMaker::DrawFast(int x, int y, const CAlphaPixmap& image, CAlphaAgent& agent) const {
    if (width_ == 0 || hidden_) return;
    agent.DrawImage(x - width_, y - width_, image);
}

void COutlineMaker::DrawFine(float x, float y, const CAlphaPixmap& image, CAlphaAgent& agent,
                             Field field) const {
    if (width_ == 0 || hidden_) return;
    agent.DrawAlphaImage(x - width_, y - width_, image, field);
}

}  // namespace glyphfx
