/*
 * Turns mouse movement over the preview into parameter changes, and draws the lines and handles
 * for it. Hover looks up a grip afresh each time, while BeginDrag stores one in held_ and Drag
 * feeds it every later step, so a drag keeps its grip after the mouse has left the handle. The
 * grip builders return functions that write to the values. Positions stay fractional until ToPixel
 * rounds them for GDI.
 */
#include "plugins/transitions/common/transition_tools.h"

#include <numbers>

#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "plugins/transitions/common/cursor_ids.h"

namespace plugin {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kLineReach = 20;
constexpr COLORREF kShadow = RGB(119, 119, 119);

void ShowToolCursor(ToolCursor cursor) {
    switch (cursor) {
        case ToolCursor::Arrow: ShowSystemCursor(IDC_ARROW); break;
        case ToolCursor::Cross: ShowSystemCursor(IDC_CROSS); break;
        case ToolCursor::SizeAll: ShowSystemCursor(IDC_SIZEALL); break;
        case ToolCursor::Rotate:
            SetCursor(LoadCursorA(win::ThisModule(), MAKEINTRESOURCEA(IDC_TRANSITION_ROTATE)));
            break;
    }
}

}  // namespace

// Screen rows grow downwards, so the sine is negated to make angles run counter-clockwise: 90
// degrees gives direction (0, -1), which is up, and normal (1, 0). As normal is computed from
// direction, direction must be declared before it.
ToolLine::ToolLine(Vec2 through, double degrees)
    : origin(through),
      direction{std::cos(degrees * kRadiansPerDegree), -std::sin(degrees * kRadiansPerDegree)},
      normal{-direction.y, direction.x} {}

bool ToolLine::IsNear(Vec2 point) const {
    return std::abs(Across(point)) < kLineReach;
}

// The signed angle between the two arms, positive counter-clockwise on the screen: from (1, 0) to
// (0, -1) is +90. It lies within half a turn either way, so a step across 0 degrees makes no jump.
// A point on the centre has no angle and counts as no turn.
double MouseStep::DegreesAround(Vec2 centre) const {
    const Vec2 before = from - centre, after = to - centre;
    if (before == Vec2{} || after == Vec2{}) return 0;
    return std::atan2(before.y * after.x - before.x * after.y, Vec2Dot(before, after)) / kRadiansPerDegree;
}

void TransitionTools::Hover(const PreviewMonitor& monitor, const ParameterValues& values) {
    ShowToolCursor(GripAt(MouseOf(monitor), monitor, values).cursor);
}

bool TransitionTools::BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) {
    held_ = GripAt(MouseOf(monitor), monitor, values);
    ShowToolCursor(held_.cursor);
    return held_.drag != nullptr;
}

// The previous position is rebuilt from the step, so grips need to remember nothing between calls.
void TransitionTools::Drag(const PreviewMonitor& monitor, POINT step, ParameterValues& values) {
    const Vec2 mouse = MouseOf(monitor);
    if (held_.drag) held_.drag({{mouse.x - step.x, mouse.y - step.y}, mouse}, values);
}

Vec2 MouseOf(const PreviewMonitor& monitor) {
    return {static_cast<double>(monitor.Mouse().x), static_cast<double>(monitor.Mouse().y)};
}

double DiagonalOf(const PreviewMonitor& monitor) {
    return std::hypot(monitor.Width(), monitor.Height());
}

// Uses the same rectangle as DrawHandle, so the sensitive area follows the drawn square.
bool OnHandle(Vec2 point, Vec2 handle) {
    const RECT square = HandleRectAt(handle.x, handle.y);
    return PtInRect(&square, ToPixel(point));
}

// One correction is enough for a value that starts within the period and moves by at most half of
// it. With a period of 100, 105 becomes 5, but exactly 100 stays, so the full value can be
// reached.
float Wrapped(double value, double period) {
    return static_cast<float>(value > period ? value - period : value < 0 ? value + period : value);
}

// Expects the vertical value right after the horizontal one. Both count from the middle, the
// vertical one upwards: -50 and 50 give the top left corner.
Vec2 CentreOf(const PreviewMonitor& monitor, const ParameterValues& values, size_t index) {
    return {monitor.Width() * (50 + values[index]) / 100, monitor.Height() * (50 - values[index + 1]) / 100};
}

// The size is captured by value because the function runs after this call has returned. On a
// preview 640 wide, 64 pixels to the right add 10.
Grip CentreGrip(const PreviewMonitor& monitor, size_t index) {
    return {ToolCursor::Cross, [index, width = monitor.Width(), height = monitor.Height()](
                                   const MouseStep& step, ParameterValues& values) {
                values[index] += static_cast<float>((step.to.x - step.from.x) * 100 / width);
                values[index + 1] -= static_cast<float>((step.to.y - step.from.y) * 100 / height);
            }};
}

Grip SlideGrip(ToolCursor cursor, size_t index, Vec2 direction, double rate) {
    return {cursor, [=](const MouseStep& step, ParameterValues& values) {
                values[index] += static_cast<float>(step.Toward(direction) * rate);
            }};
}

// A full turn is worth one period: with a period of 100, a quarter turn adds 25.
Grip TurnGrip(size_t index, Vec2 centre, double period) {
    return {ToolCursor::Rotate, [=](const MouseStep& step, ParameterValues& values) {
                values[index] = Wrapped(values[index] + step.DegreesAround(centre) * period / 360, period);
            }};
}

// Twice the diagonal takes the ends beyond the border from any point within the preview.
ToolStroke WholeLine(const PreviewMonitor& monitor, const ToolLine& line, int stockPen) {
    const double reach = 2 * DiagonalOf(monitor);
    return {line.At(-reach), line.At(reach), stockPen};
}

ToolStroke Ray(const PreviewMonitor& monitor, const ToolLine& line, int stockPen) {
    return {line.origin, WholeLine(monitor, line).to, stockPen};
}

POINT ToPixel(Vec2 point) {
    return {std::lround(point.x), std::lround(point.y)};
}

void DrawStroke(HDC dc, const ToolStroke& stroke) {
    const win::Selection pen(dc, GetStockObject(stroke.stockPen));
    win::DrawLine(dc, ToPixel(stroke.from), ToPixel(stroke.to));
}

// Shadows of all strokes come first, so that none covers a stroke drawn before it. DC_PEN takes
// the colour set here.
void DrawShadowed(HDC dc, std::initializer_list<ToolStroke> strokes) {
    SetDCPenColor(dc, kShadow);
    for (const ToolStroke& stroke : strokes) {
        for (const Vec2 shift : {Vec2{1, 0}, Vec2{0, 1}})
            DrawStroke(dc, {stroke.from + shift, stroke.to + shift, DC_PEN});
    }
    for (const ToolStroke& stroke : strokes) DrawStroke(dc, stroke);
}

void DrawHandle(HDC dc, Vec2 centre, int stockBrush) {
    const win::Selection brush(dc, GetStockObject(stockBrush));
    const RECT square = HandleRectAt(centre.x, centre.y);
    Rectangle(dc, square.left, square.top, square.right, square.bottom);
}

}  // namespace plugin
