/*
 * Maps a mouse position to the parameter it would change, and draws the matching rays and centre
 * handle. Both tasks build a Layout from the values they are given, so what can be grabbed lies
 * where it is drawn.
 */
#include "plugins/transitions/clock/clock_tools.h"

namespace plugin::clock_wipe {
namespace {

struct Layout {
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : centre(CentreOf(monitor, values, kCentreX)),
          start(centre, values[kAngle]),
          end(centre, values[kAngle] + values[kPercent] * 3.6) {}

    Vec2 centre;
    ToolLine start;
    ToolLine end;
};

// IsNear accepts the whole line, so the sign of Along drops the half behind the centre.
bool IsNearRay(const ToolLine& ray, Vec2 point) {
    return ray.IsNear(point) && ray.Along(point) >= 0;
}

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    if (OnHandle(mouse, layout.centre)) return CentreGrip(monitor, kCentreX);
    if (monitor.Shift())
        return SlideGrip(ToolCursor::SizeAll, kBlend, layout.start.normal, 100 / DiagonalOf(monitor));
    // Tested before the start ray: at 0 per cent the two coincide, and the drag then opens the
    // wedge.
    if (IsNearRay(layout.end, mouse)) return TurnGrip(kPercent, layout.centre, 100);
    return IsNearRay(layout.start, mouse) ? TurnGrip(kAngle, layout.centre) : Grip();
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Layout layout(monitor, values);
    DrawShadowed(dc, {Ray(monitor, layout.end), Ray(monitor, layout.start, WHITE_PEN)});
    DrawHandle(dc, layout.centre);
}

}  // namespace plugin::clock_wipe
