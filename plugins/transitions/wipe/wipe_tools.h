#pragma once

#include "plugins/transitions/wipe/freehand_stroke.h"

namespace plugin::wipe {

// The rows of the parameter table.
enum Value { kAngle, kCentreX, kCentreY, kBlend };

// The edge, its centre and two blend handles. A drag with Shift draws a stroke, which changes no parameter.
class Tools final : public GripTools {
public:
    int Notify(const PreviewMonitor& monitor) override;
    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;
    bool BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) override;

private:
    Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const override;

    FreehandStroke stroke_;
    bool sketching_ = false;  // the latest drag draws the stroke
};

}  // namespace plugin::wipe
