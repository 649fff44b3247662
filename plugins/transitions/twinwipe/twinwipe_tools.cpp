/*
 * Shows the opening of the wipe on the preview monitor and decides which value a drag there
 * changes. Draw and GripAt each build a Layout from the current values, so the handles are found
 * where they are drawn. GripAt goes from the small targets to the large ones, because its last
 * grip takes every position that is left.
 */
#include "plugins/transitions/twinwipe/twinwipe_tools.h"

namespace plugin::twinwipe {
namespace {

struct Layout {
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : middle(CentreOf(monitor, values, kCentreX), values[kAngle]) {
        const double toCorner = PointDistance(middle.origin, {monitor.Width(), monitor.Height()});
        // The same reach as in the rendered wipe, but without the band that is added there.
        reach = std::max(toCorner, DiagonalOf(monitor) - toCorner);
        toEdge = reach * values[kPercent] / 100;
        // On a diagonal of 800, a blend of 50 sets the handle 100 pixels outside its edge. At
        // blend 0 the handle lies on the edge.
        toHandle = toEdge + DiagonalOf(monitor) * values[kBlend] / 400;
    }

    ToolLine Edge(double side) const {
        ToolLine edge = middle;
        edge.origin = middle.At(0, side * toEdge);
        return edge;
    }
    Vec2 BlendHandle(double side) const { return middle.At(0, side * toHandle); }

    ToolLine middle;
    double reach, toEdge, toHandle;  // across the middle line
};

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    if (OnHandle(mouse, layout.middle.origin)) return CentreGrip(monitor, kCentreX);
    const double across = layout.middle.Across(mouse);
    const double side = across > 0 ? 1 : -1;
    // Pointing away from the middle line on the mouse's own side makes an outward drag count the
    // same on both sides.
    const Vec2 outward = layout.middle.normal * side;
    if (OnHandle(mouse, layout.BlendHandle(side)))
        return SlideGrip(ToolCursor::Arrow, kBlend, outward, 100 / DiagonalOf(monitor));
    if (std::abs(across) < layout.toEdge) return TurnGrip(kAngle, layout.middle.origin);
    // This rate is the inverse of the one that gives toEdge, in per cent for each pixel.
    return SlideGrip(ToolCursor::SizeAll, kPercent, outward, 100 / layout.reach);
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Layout layout(monitor, values);
    DrawShadowed(dc, {WholeLine(monitor, layout.middle), WholeLine(monitor, layout.Edge(-1), WHITE_PEN),
                      WholeLine(monitor, layout.Edge(1), WHITE_PEN)});
    for (const double side : {-1, 1}) {
        DrawStroke(dc, {layout.Edge(side).origin, layout.BlendHandle(side)});
        DrawHandle(dc, layout.BlendHandle(side), GRAY_BRUSH);
    }
    DrawHandle(dc, layout.middle.origin);
}

}  // namespace plugin::twinwipe
