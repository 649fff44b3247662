#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::twinwipe {

// The rows of the parameter table.
enum Value { kAngle, kPercent, kBlend, kCentreX, kCentreY };

// The centre line and the two edges. A drag between the edges turns them, one outside opens or closes them.
class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::twinwipe
