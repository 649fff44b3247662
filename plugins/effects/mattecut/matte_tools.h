// Drawing the matte on the monitors: polygons and freehand shapes, selecting and moving shapes, nodes
// and handles, inserting nodes, corners, copy, paste and delete. Every edit ends with the matte handed to the
// host. User-interface thread only.
#pragma once

#include <windows.h>

#include "pluginhost/include/preview_tools.h"
#include "plugins/effects/mattecut/matte_document.h"

namespace plugin::matte {

// What the monitor tools remember between two notifications, in pixels of the monitor.
struct MatteEditing {
    std::vector<Vec2> stroke;  // per cent
    POINT lastStrokePoint = {};
    bool stroking = false;
    bool strokeOnNode = false;
    bool banding = false;
    RECT band = {-1, -1, -1, -1};
    POINT lastPress = {};
    // The button went down with Alt, and nothing has been dragged since: its release finishes nothing.
    bool cornerPress = false;
    bool painted = false;
    int lastFrame = -1;
};

// The notification function's work. 1 when it painted or consumed the event.
int NotifyMatteTools(PreviewToolsNotifyStruct& notification);

// The matte's parts under a point of the monitor; for the tests as for the tools.
struct MonitorView {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;

    PixelScale Scale() const { return {static_cast<double>(width), static_cast<double>(height)}; }
    Vec2 Percent(POINT point) const {
        return {(point.x - left) * 100.0 / width, (point.y - top) * 100.0 / height};
    }
};

}  // namespace plugin::matte
