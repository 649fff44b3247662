// Geometry that the handles of several effects share.
#pragma once

#include <array>

#include "pluginhost/include/preview_tools.h"

namespace plugin {

struct PreviewPoint {
    double x = 0;
    double y = 0;
};

// Whether a mouse position, measured from the picture's top left, lies strictly inside a parallelogram. Its
// corners go round the outline, with y upward from the picture's bottom.
bool PointInImageQuad(const std::array<PreviewPoint, 4>& corners, POINT mouse,
                      const PreviewToolsNotifyStruct& monitor);

// The square around a point, each edge cut toward zero.
RECT HandleRectAt(double x, double y, int halfSide = 5);
// The same for a y that runs upward from the picture's bottom.
RECT HandleRectAtFlipped(double x, double y, const PreviewToolsNotifyStruct& monitor, int halfSide = 4);

}  // namespace plugin
