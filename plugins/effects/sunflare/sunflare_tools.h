// The flare's parameters, and the marker that drags its light.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::sunflare {

enum ParameterIndex : size_t { kZoom, kPrime35, kPrime105, kLightX, kLightY, kBrightness, kRotation };

class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::sunflare
