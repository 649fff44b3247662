#include "plugins/effects/arrow/arrow_tools.h"

namespace plugin::arrow {
namespace {

struct Layout {
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : axis(CentreOf(monitor, values, kStartX), values[kAngle]),
          length(values[kLength] * DiagonalOf(monitor) / 100),
          half(values[kThickness] * DiagonalOf(monitor) / 200) {}

    Vec2 End() const { return axis.At(length); }
    // `side` is -1 for the arrow's left and 1 for its right.
    Vec2 EndCorner(double side) const { return axis.At(length, side * half); }
    ToolQuad Shaft() const { return {axis.At(0, -half), axis.At(0, half), EndCorner(1), EndCorner(-1)}; }

    ToolLine axis;
    double length;
    double half;
};

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    const Vec2 start = layout.axis.origin, end = layout.End();
    const double percentPerPixel = 100 / DiagonalOf(monitor);
    const double down = end.y > start.y ? 1 : -1;
    if (OnHandle(mouse, end)) {
        if (monitor.Ctrl()) return TurnGrip(kAngle, start);
        return SlideGrip(ToolCursor::Arrow, kLength, {end.x > start.x ? 1.0 : -1.0, down},
                         percentPerPixel / 2);
    }
    for (const double side : {-1, 1}) {
        if (!OnHandle(mouse, layout.EndCorner(side))) continue;
        const Vec2 toTheRight = {-down, end.x >= start.x ? 1.0 : -1.0};
        return SlideGrip(ToolCursor::SizeAll, kThickness, toTheRight * side, 2 * percentPerPixel);
    }
    if (!InQuad(mouse, layout.Shaft(), monitor)) return {};
    return monitor.Ctrl() ? TurnGrip(kAngle, start) : CentreGrip(monitor, kStartX);
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Layout layout(monitor, values);
    for (const auto& [pen, shift] : {std::pair(WHITE_PEN, Vec2{0, 1}), std::pair(BLACK_PEN, Vec2{1, 0})}) {
        DrawStroke(dc, {layout.axis.origin + shift, layout.End() + shift, pen});
        DrawStroke(dc, {layout.EndCorner(-1) + shift, layout.EndCorner(1) + shift, pen});
    }
    DrawHandle(dc, layout.axis.origin);
    for (const double side : {0, -1, 1}) DrawHandle(dc, layout.EndCorner(side), GRAY_BRUSH);
}

}  // namespace plugin::arrow
