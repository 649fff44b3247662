#pragma once

#include "libs/media/curve_fit.h"
#include "plugins/effects/common/grip_tools.h"

namespace plugin::wipe {

// A line drawn on the monitor: the mouse's track while it is drawn, a fitted curve afterwards. It is kept in
// per cent of the picture, so it follows the monitor's size.
class FreehandStroke {
public:
    // The first point replaces the previous curve.
    void Record(const PreviewMonitor& monitor);
    // Does nothing when no point was recorded.
    void Finish();
    void Draw(HDC dc, const PreviewMonitor& monitor) const;

private:
    std::vector<Vec2> track_;
    std::vector<media::BezierSegment> curve_;
};

}  // namespace plugin::wipe
