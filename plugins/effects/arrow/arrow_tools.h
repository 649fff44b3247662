// The arrow's parameters, and its tools: the shaft moves it, and handles at its end size and turn it.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::arrow {

enum ParameterIndex : size_t { kRed, kGreen, kBlue, kStartX, kStartY, kAngle, kLength, kThickness };

class Tools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::arrow
