/*
 * Draws a handle at each of the gradient's two points and finds the one under the mouse, using the
 * same half size for both.
 */
#include "plugins/effects/gradient/gradient_tools.h"

namespace plugin::gradient {
namespace {

constexpr int kHalfHandle = 4;

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    // Point 0 is tested first and wins where the handles overlap.
    for (const size_t point : {kPoint0, kPoint1}) {
        if (OnHandle(mouse, CentreOf(monitor, values, point), kHalfHandle)) return CentreGrip(monitor, point);
    }
    return {};
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    for (const size_t point : {kPoint0, kPoint1})
        DrawHandle(dc, CentreOf(monitor, values, point), GRAY_BRUSH, kHalfHandle);
}

}  // namespace plugin::gradient
