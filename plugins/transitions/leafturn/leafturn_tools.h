#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::leafturn {

// The rows of the parameter table.
enum Value { kRed, kGreen, kBlue, kAngle, kCurl, kLight };

struct Corner {
    bool right;
    bool top;
};

// The corner that is folded is the one that the angle points to.
constexpr Corner CornerAt(double degrees) {
    return {.right = degrees < 90 || degrees >= 270, .top = degrees < 180};
}

// The fold line and its control point. A drag with Shift moves the light.
class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::leafturn
