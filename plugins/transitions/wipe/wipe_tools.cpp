/*
 * Edits the wipe's edge on the preview monitor and lets the user sketch a stroke over it.
 * BeginDrag settles which of the two a press starts, and Notify then sends the mouse messages
 * either to the stroke or to the base class. Draw and GripAt work from the same Layout of the
 * current values.
 */
#include "plugins/transitions/wipe/wipe_tools.h"

namespace plugin::wipe {
namespace {

// How far a drag across the whole picture turns the edge.
constexpr double kDegreesPerWidth = 90;

struct Layout {
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : edge(CentreOf(monitor, values, kCentreX), values[kAngle]),
          halfBand(DiagonalOf(monitor) * values[kBlend] / 200) {}

    Vec2 BlendHandle(double side) const { return edge.At(0, side * halfBand); }

    ToolLine edge;
    double halfBand;
};

Grip RotationGrip(const PreviewMonitor& monitor, const ToolLine& edge, Vec2 mouse) {
    // The two halves of the line move in opposite directions when it turns, so the half under the
    // mouse sets the sign. It is fixed for the whole drag.
    const double rate = (edge.Along(mouse) >= 0 ? -kDegreesPerWidth : kDegreesPerWidth) / monitor.Width();
    return {ToolCursor::Rotate, [rate](const MouseStep& step, ParameterValues& values) {
                // The normal is worked out anew for each step, because the edge has turned since
                // the last one. On a monitor 720 wide, 80 pixels along it turn the edge by 10
                // degrees.
                const Vec2 normal = ToolLine({}, values[kAngle]).normal;
                values[kAngle] = Wrapped(values[kAngle] + step.Toward(normal) * rate, 360);
            }};
}

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    if (OnHandle(mouse, layout.edge.origin)) return CentreGrip(monitor, kCentreX);
    // Leaves the press free for a stroke. The centre is tested earlier, so it can be dragged with
    // Shift held as well.
    if (monitor.Shift()) return {};
    const double side = layout.edge.Across(mouse) > 0 ? 1 : -1;
    if (OnHandle(mouse, layout.BlendHandle(side)))
        return SlideGrip(ToolCursor::Arrow, kBlend, layout.edge.normal, side * 100 / DiagonalOf(monitor));
    return layout.edge.IsNear(mouse) ? RotationGrip(monitor, layout.edge, mouse) : Grip();
}

bool Tools::BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) {
    const bool holdsGrip = GripTools::BeginDrag(monitor, values);
    sketching_ = !holdsGrip && monitor.Shift();
    // Closes a stroke whose button release never arrived, so that its points do not run on into
    // the next one.
    stroke_.Finish();
    return holdsGrip || sketching_;
}

int Tools::Notify(const PreviewMonitor& monitor) {
    const UINT message = monitor.Notification().Message;
    // The flag stays set after the button is released, so DraggingIn has to confirm that a drag is
    // still going on.
    if (!sketching_ || !DraggingIn(monitor) || (message != WM_MOUSEMOVE && message != WM_LBUTTONUP)) {
        GripTools::Notify(monitor);
        return 1;
    }
    if (message == WM_MOUSEMOVE) {
        stroke_.Record(monitor);
    } else {
        EndDrag();
        stroke_.Finish();
    }
    // The base class does not see these messages, so the new point has to be painted here.
    Paint(monitor, monitor.ReadValues());
    return 1;
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    stroke_.Draw(dc, monitor);
    const Layout layout(monitor, values);
    DrawShadowed(dc, {WholeLine(monitor, layout.edge)});
    DrawStroke(dc, {layout.BlendHandle(-1), layout.BlendHandle(1)});
    for (const double side : {-1, 1}) DrawHandle(dc, layout.BlendHandle(side), GRAY_BRUSH);
    DrawHandle(dc, layout.edge.origin);
}

}  // namespace plugin::wipe
