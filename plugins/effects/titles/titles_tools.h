// The title's parameters, and its handles: four for the size around a box that moves it, one for the shadow.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::titles {

enum ParameterIndex : size_t {
    kText,
    kShadow,
    kCentreX,
    kCentreY,
    kSize,
    kRed,
    kGreen,
    kBlue,
    kShadowX,
    kShadowY,
    kShadowOpacity,
    kBlur,
    kAnchorX,
    kAnchorY,
    kDropFrame
};

class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::titles
