#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::iris {

// The rows of the parameter table.
enum Value { kCentreX, kCentreY, kRadius, kBlend, kEccentricity, kAngle };

// The ellipse's axes, with grey handles for the radius and white ones for the eccentricity.
class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::iris
