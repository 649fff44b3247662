// The DVEs' monitor tools: the card's outline, which moves, sizes and spins it, and the light.
#pragma once

#include "plugins/effects/common/grip_tools.h"

namespace plugin::card {

// Without a key, a press near the centre moves the card and one farther out sizes it.
class FlatTools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

// A rod through the card's middle tilts it by either end.
class TiltingTools final : public GripTools {
public:
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;
};

}  // namespace plugin::card
