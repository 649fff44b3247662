// The scale effect's handles: the result rectangle on result monitors, the crop rectangle on source monitors.
#pragma once

#include "plugins/effects/common/preview_tools.h"

namespace plugin {

class RectangleTools final : public PreviewTools {
public:
    // In picture coordinates. While it is dragged through itself, its size is negative.
    struct Box {
        double centreX = 0;
        double centreY = 0;
        double width = 0;
        double height = 0;
    };

    enum class Aspect { Free, OfRectangle, OfPicture };

    // What a press takes hold of. Without an edge the whole rectangle moves.
    struct Grip {
        const char* cursor = nullptr;
        int sideX = 0;  // -1 the left edge, 1 the right; doubled for a symmetric resize
        int sideY = 0;  // -1 the top edge, 1 the bottom
        Aspect aspect = Aspect::Free;
    };

    void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) override;
    void Hover(const PreviewMonitor& monitor, const ParameterValues& values) override;
    bool BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) override;
    void Drag(const PreviewMonitor& monitor, POINT step, ParameterValues& values) override;

private:
    Grip grip_;
    Box dragged_;
    double widthPerHeight_ = 1;  // that the drag keeps
};

}  // namespace plugin
