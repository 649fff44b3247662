/*
 * Places the fold line and its control point on the preview monitor and chooses what a mouse
 * position takes hold of. Drawing and hit testing both derive the line from the current values
 * through FoldOf, so the grips lie where the line is seen.
 */
#include "plugins/transitions/leafturn/leafturn_tools.h"

namespace plugin::leafturn {
namespace {

// Its origin is the control point, on the diagonal from the folded corner. Its normal points to that corner.
ToolLine FoldOf(const PreviewMonitor& monitor, const ParameterValues& values) {
    const Corner corner = CornerAt(values[kAngle]);
    const double share = values[kCurl] / 100.0;
    // At angle 45 the corner is right and top, so a curl of 25 puts the origin at 75% of the width
    // and 25% of the height.
    return {{monitor.Width() * (corner.right ? 1 - share : share),
             monitor.Height() * (corner.top ? share : 1 - share)},
            values[kAngle] + 90.0};
}

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const ToolLine fold = FoldOf(monitor, values);
    const double percentPerPixel = 100 / DiagonalOf(monitor);
    // The negated normal points away from the folded corner, the way the control point travels as
    // the curl grows.
    if (monitor.Shift()) return SlideGrip(ToolCursor::Arrow, kLight, -fold.normal, percentPerPixel);
    if (OnHandle(mouse, fold.origin))
        return SlideGrip(ToolCursor::Cross, kCurl, -fold.normal, percentPerPixel);
    return fold.IsNear(mouse) ? TurnGrip(kAngle, fold.origin) : Grip();
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const ToolLine fold = FoldOf(monitor, values);
    DrawShadowed(dc, {WholeLine(monitor, fold)});
    DrawHandle(dc, fold.origin);
}

}  // namespace plugin::leafturn
