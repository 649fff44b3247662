#include "plugins/effects/glyphfx/colors.h"

#include "callback/include/ccir.h"

namespace glyphfx {

uint32_t YCbCrOf(uint32_t rgba) {
    const auto [y, cb, cr] = CcirFromRgb(rgba >> 16 & 0xFF, rgba >> 8 & 0xFF, rgba & 0xFF);
    return uint32_t(y) | uint32_t(cb) << 8 | uint32_t(cr) << 16 | 0xFF000000u;
}

void ColorPair::Set(uint32_t first, uint32_t second) {
    rgb_ = {first, second};
    ycbcr_ = {YCbCrOf(first), YCbCrOf(second)};
}

void CAllColorProps::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    for (uint32_t& color : colors) {
        int32_t value = static_cast<int32_t>(color);
        flow.FlowInt(value);
        color = static_cast<uint32_t>(value);
    }
}

void CFontProps::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    flow.FlowString(faceName);
    flow.FlowBool(italic);
    flow.FlowBool(bold);
    flow.FlowBool(underline);
}

}  // namespace glyphfx
