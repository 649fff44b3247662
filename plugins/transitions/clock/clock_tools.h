#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::clock_wipe {

// The rows of the parameter table.
enum Value { kAngle, kCentreX, kCentreY, kBlend, kPercent };

// The centre, the white start ray and the black end ray. A drag with Shift changes the blend.
class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::clock_wipe
