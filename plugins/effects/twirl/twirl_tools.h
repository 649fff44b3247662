// The twirl's parameters, and its tools: a handle for radius and strength, and the picture's outline.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::twirl {

enum ParameterIndex : size_t { kCentreX, kCentreY, kStrength, kRadius, kPhase, kScale };

class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::twirl
