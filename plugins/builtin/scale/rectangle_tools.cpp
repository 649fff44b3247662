/*
 * Lets the user move and resize a rectangle on a preview monitor, and stores it as four
 * percentages in the effect's parameters. The parameters become a box in pixels, GripAt decides
 * what the mouse would take hold of there, and hovering and pressing share that answer, so the
 * cursor shown matches the drag that follows. BeginDrag records the grip, the box and the ratio to
 * keep, and Drag relies on them, so it may only follow a BeginDrag that returned true. Drag works
 * on its own box instead of reading the parameters back, which preserves a negative size between
 * steps.
 */
#include "plugins/builtin/scale/rectangle_tools.h"

#include <algorithm>
#include <cmath>

#include "libs/win/gdi.h"
#include "pluginhost/include/builtin_effects.h"

namespace plugin {
namespace {

using Box = RectangleTools::Box;
using Grip = RectangleTools::Grip;
using Aspect = RectangleTools::Aspect;

// In pixels to either side of an edge. The comparison is strict, so 9 pixels away still takes hold
// and 10 does not.
constexpr int kTolerance = 10;
constexpr double kShortestCrossArm = 10;

int FirstParameter(const PreviewMonitor& monitor) {
    return monitor.ShowsResult() ? kScaleResultX : kScaleCropX;
}

// The centre is stored as an offset from the middle of the picture, with y pointing up. On a
// height of 576, a y of 25 gives 576 * (50 - 25) / 100 = 144. The four parameters must stay
// adjacent and in the order x, y, width, height.
Box BoxOf(const PreviewMonitor& monitor, const ParameterValues& values) {
    const float* percent = &values[FirstParameter(monitor)];
    return {monitor.Width() * (50.0 + percent[0]) / 100, monitor.Height() * (50.0 - percent[1]) / 100,
            monitor.Width() * percent[2] / 100, monitor.Height() * percent[3] / 100};
}

// The inverse of BoxOf: 144 * 100 / 576 = 25, and 50 - 25 gives 25 again. Dropping the sign of a
// size loses nothing, because the box is described by its centre.
void StoreBox(const Box& box, const PreviewMonitor& monitor, ParameterValues& values) {
    float* percent = &values[FirstParameter(monitor)];
    percent[0] = static_cast<float>(box.centreX * 100 / monitor.Width() - 50);
    percent[1] = static_cast<float>(50 - box.centreY * 100 / monitor.Height());
    percent[2] = static_cast<float>(std::abs(box.width) * 100 / monitor.Width());
    percent[3] = static_cast<float>(std::abs(box.height) * 100 / monitor.Height());
}

RECT EdgesOf(const Box& box) {
    return {static_cast<LONG>(box.centreX - box.width / 2), static_cast<LONG>(box.centreY - box.height / 2),
            static_cast<LONG>(box.centreX + box.width / 2), static_cast<LONG>(box.centreY + box.height / 2)};
}

std::optional<Grip> GripAt(const PreviewMonitor& monitor, const Box& box) {
    const POINT mouse = monitor.Mouse();
    const RECT edges = EdgesOf(box);
    const auto within = [](LONG at, LONG edge) { return std::abs(at - edge) < kTolerance; };
    // The right edge is tried first, so a rectangle too narrow to tell its sides apart is held by
    // the right one.
    const int sideX = within(mouse.x, edges.right) ? 1 : within(mouse.x, edges.left) ? -1 : 0;
    const bool top = within(mouse.y, edges.top);
    const bool bottom = within(mouse.y, edges.bottom);

    if (sideX != 0 && (top || bottom)) {
        const int sideY = top ? -1 : 1;
        return Grip{sideX == sideY ? IDC_SIZENWSE : IDC_SIZENESW, sideX, sideY,
                    monitor.Ctrl() ? Aspect::Free : Aspect::OfRectangle};
    }
    if (sideX != 0) {
        // The centre stays put during a resize. A doubled side therefore widens the box by 10 for
        // a step of 5, and the held edge follows the mouse. Without Ctrl the sideY of -1 lets an
        // upward movement enlarge the box as well.
        return monitor.Ctrl() ? Grip{IDC_SIZEWE, 2 * sideX, 0}
                              : Grip{IDC_SIZEWE, sideX, -1, Aspect::OfRectangle};
    }
    if (top || bottom) {
        const int sideY = bottom ? 1 : -1;
        return monitor.Ctrl() ? Grip{IDC_SIZENS, 0, 2 * sideY}
                              : Grip{IDC_SIZENS, 1, sideY, Aspect::OfRectangle};
    }
    // This comes after the edge tests, so that an edge can also be held from just outside the
    // rectangle.
    if (!PtInRect(&edges, mouse)) return std::nullopt;
    // Both sides stay 0 in this grip, which Drag takes as a move.
    if (!monitor.Shift() && !monitor.Ctrl()) return Grip{IDC_CROSS};
    // The quadrant under the mouse sets the signs, so pulling away from the centre enlarges the
    // box. Shift wins when both keys are down.
    return Grip{IDC_SIZEALL, mouse.x > box.centreX ? 1 : -1, mouse.y > box.centreY ? 1 : -1,
                monitor.Shift() ? Aspect::OfPicture : Aspect::Free};
}

// `grow` widens the outline and moves the cross down and to the right.
void DrawBox(HDC dc, const Box& box, int stockPen, int grow) {
    SelectObject(dc, GetStockObject(stockPen));
    const RECT edges = EdgesOf(box);
    Rectangle(dc, edges.left - grow, edges.top - grow, edges.right + grow, edges.bottom + grow);
    // An eighth of the shorter side: 400 by 240 gives arms of 30 pixels, and 80 or less gives the
    // minimum of 10.
    const auto arm = static_cast<int>(std::max(std::min(box.width, box.height) / 8, kShortestCrossArm));
    const auto x = static_cast<int>(box.centreX);
    const auto y = static_cast<int>(box.centreY);
    win::DrawLine(dc, {x - arm, y + grow}, {x + arm, y + grow});
    win::DrawLine(dc, {x + grow, y - arm}, {x + grow, y + arm});
}

}  // namespace

void RectangleTools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Box box = BoxOf(monitor, values);
    // Without the hollow brush, Rectangle would fill the outline and cover the picture.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    DrawBox(dc, box, WHITE_PEN, 0);
    // The black outline lies one pixel outside the white one, so one of the two shows on light and
    // dark pictures alike.
    DrawBox(dc, box, BLACK_PEN, 1);
}

void RectangleTools::Hover(const PreviewMonitor& monitor, const ParameterValues& values) {
    if (const auto grip = GripAt(monitor, BoxOf(monitor, values))) ShowSystemCursor(grip->cursor);
}

bool RectangleTools::BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) {
    dragged_ = BoxOf(monitor, values);
    const auto grip = GripAt(monitor, dragged_);
    if (!grip) return false;
    grip_ = *grip;
    // A rectangle that has collapsed has no shape to keep, and takes the picture's.
    const bool ownShape = grip_.aspect == Aspect::OfRectangle && dragged_.width > 0 && dragged_.height > 0;
    widthPerHeight_ = ownShape ? dragged_.width / dragged_.height : monitor.Width() / monitor.Height();
    ShowSystemCursor(grip_.cursor);
    return true;
}

void RectangleTools::Drag(const PreviewMonitor& monitor, POINT step, ParameterValues& values) {
    if (grip_.sideX == 0 && grip_.sideY == 0) {
        dragged_.centreX += step.x;
        dragged_.centreY += step.y;
    }
    dragged_.width += grip_.sideX * step.x;
    dragged_.height += grip_.sideY * step.y;
    // The axis with the larger step leads and the other is derived from it. With a ratio of 2, a
    // box of 200 by 100 and a step of (10, 4) at the bottom right corner, the width becomes 210
    // and the height 105. A step of (3, 8) gives a height of 108 and a width of 216.
    if (grip_.aspect != Aspect::Free) {
        if (std::abs(step.x) <= std::abs(step.y)) {
            dragged_.width = dragged_.height * widthPerHeight_;
        } else {
            dragged_.height = dragged_.width / widthPerHeight_;
        }
    }
    StoreBox(dragged_, monitor, values);
}

}  // namespace plugin
