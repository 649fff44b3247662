/*
 * Decides what a mouse position over the iris would change, and draws the two axes with their
 * handles. A Layout made from the current values serves both. While the handles coincide, only the
 * square around the centre responds. Otherwise Shift takes precedence, then Ctrl, then a handle
 * under the mouse, and last the square, which moves the centre.
 */
#include "plugins/transitions/iris/iris_tools.h"

namespace plugin::iris {
namespace {

constexpr double kRadiusPerPixel = 0.5;
constexpr double kFineRadiusPerPixel = 0.05;  // of the second grey handle
constexpr double kShiftRadiusPerPixel = 0.25;

// The radius is scaled as in the renderer, so the long axis fits the picture. With a diagonal of
// 500, radius 10 and eccentricity 25, the half-axes are 100 and 75 pixels and the move square
// reaches 150. The added 5 keeps that square usable at radius 0.
struct Layout {
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : axis(CentreOf(monitor, values, kCentreX), values[kAngle]),
          longHalf(DiagonalOf(monitor) * values[kRadius] * 0.02),
          shortHalf(longHalf * (100 - values[kEccentricity]) / 100),
          moveReach(DiagonalOf(monitor) * (values[kRadius] + 5) * 0.02) {}

    Vec2 GreyHandle(double side) const { return axis.At(side * longHalf); }
    Vec2 WhiteHandle(double side) const { return axis.At(0, side * shortHalf); }
    bool HandlesCoincide() const { return 2 * longHalf < std::sqrt(20.0); }
    bool InMoveSquare(Vec2 point) const {
        return std::max(std::abs(point.x - axis.origin.x), std::abs(point.y - axis.origin.y)) < moveReach;
    }

    ToolLine axis;  // the long one
    double longHalf;
    double shortHalf;
    double moveReach;
};

Grip HandleGrip(const Layout& layout, Vec2 mouse) {
    // Pulling a white handle outwards lengthens the short axis, which means less eccentricity,
    // hence the minus sign. One pixel along the normal changes it by 1.
    for (const double side : {-1, 1}) {
        if (OnHandle(mouse, layout.WhiteHandle(side)))
            return SlideGrip(ToolCursor::SizeAll, kEccentricity, layout.axis.normal, -side);
    }
    if (OnHandle(mouse, layout.GreyHandle(1)))
        return SlideGrip(ToolCursor::SizeAll, kRadius, layout.axis.direction, kRadiusPerPixel);
    // The direction is reversed so that outwards means growth at this end too.
    if (OnHandle(mouse, layout.GreyHandle(-1)))
        return SlideGrip(ToolCursor::SizeAll, kRadius, -layout.axis.direction, kFineRadiusPerPixel);
    return {};
}

Grip RotationGrip(Vec2 centre) {
    return {ToolCursor::Rotate, [centre](const MouseStep& step, ParameterValues& values) {
                values[kAngle] += static_cast<float>(step.DegreesAround(centre));
            }};
}

// Any movement opens an iris that is too small to have handles.
void Open(const MouseStep& step, ParameterValues& values) {
    // A distance has no sign, so the radius can only grow here: 10 pixels add 5.
    values[kRadius] += static_cast<float>(PointDistance(step.from, step.to) * kRadiusPerPixel);
}

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    if (layout.HandlesCoincide()) {
        if (!layout.InMoveSquare(mouse)) return {};
        return monitor.Shift() ? Grip{ToolCursor::SizeAll, Open} : CentreGrip(monitor, kCentreX);
    }
    // Works anywhere on the preview: upwards enlarges, and 4 pixels add 1.
    if (monitor.Shift()) return SlideGrip(ToolCursor::SizeAll, kRadius, {0, -1}, kShiftRadiusPerPixel);
    const Grip handle = HandleGrip(layout, mouse);
    // With Ctrl every handle turns the ellipse, whichever value it would otherwise change.
    if (monitor.Ctrl()) return handle.drag ? RotationGrip(layout.axis.origin) : Grip();
    return !handle.drag && layout.InMoveSquare(mouse) ? CentreGrip(monitor, kCentreX) : handle;
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Layout layout(monitor, values);
    DrawShadowed(dc, {{layout.GreyHandle(-1), layout.GreyHandle(1), WHITE_PEN},
                      {layout.WhiteHandle(-1), layout.WhiteHandle(1), WHITE_PEN}});
    // Handles follow the axes so that the lines do not run across them.
    for (const double side : {-1, 1}) DrawHandle(dc, layout.WhiteHandle(side));
    for (const double side : {-1, 1}) DrawHandle(dc, layout.GreyHandle(side), GRAY_BRUSH);
}

}  // namespace plugin::iris
