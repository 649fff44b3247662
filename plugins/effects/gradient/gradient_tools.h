// The gradient's parameters, and a handle for each of its two points.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::gradient {

enum ParameterIndex : size_t {
    kLine,
    kEllipse,
    kRectangle,
    kCone,
    kDiamond,
    kHyperbola,
    kPinch,
    kAlternative,
    kContinue,
    kClamp,
    kRepeat,
    kMirror,
    kPoint0,  // x, y, red, green, blue, opacity
    kPoint1 = kPoint0 + 6,
};

class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::gradient
