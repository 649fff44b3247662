/*
 * Draws a marker at the flare's light in the preview and offers a grip when the mouse is on it.
 */
#include "plugins/effects/sunflare/sunflare_tools.h"

namespace plugin::sunflare {
namespace {

// Shared by GripAt and Draw, so the area that answers the mouse matches the marker.
constexpr int kHalfMarker = 6;

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    return OnHandle(mouse, CentreOf(monitor, values, kLightX), kHalfMarker) ? CentreGrip(monitor, kLightX)
                                                                            : Grip();
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    DrawLightMarker(dc, CentreOf(monitor, values, kLightX), kHalfMarker);
}

}  // namespace plugin::sunflare
