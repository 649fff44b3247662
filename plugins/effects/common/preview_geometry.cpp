#include "plugins/effects/common/preview_geometry.h"

namespace plugin {
namespace {

bool StrictlyBetween(double value, double a, double b) {
    return (a < value && value < b) || (b < value && value < a);
}

// Between the two lines through `a` and `b` that run parallel to the edge from `from` to `to`.
bool BetweenParallels(PreviewPoint point, PreviewPoint from, PreviewPoint to, PreviewPoint a,
                      PreviewPoint b) {
    const auto side = [&](PreviewPoint at) { return (to.x - from.x) * at.y - (to.y - from.y) * at.x; };
    return StrictlyBetween(side(point), side(a), side(b));
}

}  // namespace

bool PointInImageQuad(const std::array<PreviewPoint, 4>& corners, POINT mouse,
                      const PreviewToolsNotifyStruct& monitor) {
    const PreviewPoint point{static_cast<double>(mouse.x),
                             static_cast<double>(monitor.PictureHeight - mouse.y)};
    const auto& [c0, c1, c2, c3] = corners;
    const auto column = [](PreviewPoint corner) { return static_cast<int>(corner.x); };
    if (column(c1) == column(c0) || column(c1) == column(c2)) {
        return StrictlyBetween(point.x, c0.x, c2.x) && StrictlyBetween(point.y, c0.y, c2.y);
    }
    return BetweenParallels(point, c0, c1, c0, c2) && BetweenParallels(point, c1, c2, c1, c3);
}

RECT HandleRectAt(double x, double y, int halfSide) {
    return {static_cast<LONG>(x - halfSide), static_cast<LONG>(y - halfSide), static_cast<LONG>(x + halfSide),
            static_cast<LONG>(y + halfSide)};
}

RECT HandleRectAtFlipped(double x, double y, const PreviewToolsNotifyStruct& monitor, int halfSide) {
    return HandleRectAt(x, monitor.PictureHeight - y, halfSide);
}

}  // namespace plugin
