/*
 * Lets the mouse change effect parameters in a preview monitor and draws the shapes that show
 * where to grab. Hover and BeginDrag ask GripAt what lies under the mouse; BeginDrag keeps the
 * answer in held_, and Drag feeds each mouse step to that grip's function, which edits the values
 * in place. BeginDrag therefore has to come before Drag. Points are in pixels with y growing
 * downwards, while centre values and angles count upwards and counter-clockwise, hence the minus
 * signs.
 */
#include "plugins/effects/common/grip_tools.h"

#include <numbers>

#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "plugins/effects/common/cursor_ids.h"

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
        case ToolCursor::SizeUpDown: ShowSystemCursor(IDC_SIZENS); break;
        case ToolCursor::Rotate:
            SetCursor(LoadCursorA(win::ThisModule(), MAKEINTRESOURCEA(IDC_TOOL_ROTATE)));
            break;
    }
}

}  // namespace

// The sine is negated because y grows downwards: 90 degrees gives the direction (0, -1), up the
// screen. The normal is computed from the direction, so that member has to be declared first.
ToolLine::ToolLine(Vec2 through, double degrees)
    : origin(through),
      direction{std::cos(degrees * kRadiansPerDegree), -std::sin(degrees * kRadiansPerDegree)},
      normal{-direction.y, direction.x} {}

bool ToolLine::IsNear(Vec2 point) const {
    return std::abs(Across(point)) < kLineReach;
}

// The signed angle from the old to the new mouse position, counter-clockwise positive on screen:
// from right of the centre to straight above it is 90. At the centre itself there is no direction,
// so the step counts as 0.
double MouseStep::DegreesAround(Vec2 centre) const {
    const Vec2 before = from - centre, after = to - centre;
    if (before == Vec2{} || after == Vec2{}) return 0;
    return std::atan2(before.y * after.x - before.x * after.y, Vec2Dot(before, after)) / kRadiansPerDegree;
}

void GripTools::Hover(const PreviewMonitor& monitor, const ParameterValues& values) {
    ShowToolCursor(GripAt(MouseOf(monitor), monitor, values).cursor);
}

bool GripTools::BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) {
    // The grip is looked up once per drag, so the drag goes on when the mouse leaves the handle. A
    // grip without a function clears the previous one.
    held_ = GripAt(MouseOf(monitor), monitor, values);
    ShowToolCursor(held_.cursor);
    return held_.drag != nullptr;
}

void GripTools::Drag(const PreviewMonitor& monitor, POINT step, ParameterValues& values) {
    const Vec2 mouse = MouseOf(monitor);
    // The previous position is worked out backwards: the mouse at (110, 50) after a step of (10,
    // 0) came from (100, 50).
    if (held_.drag) held_.drag({{mouse.x - step.x, mouse.y - step.y}, mouse}, values);
}

Vec2 MouseOf(const PreviewMonitor& monitor) {
    return {static_cast<double>(monitor.Mouse().x), static_cast<double>(monitor.Mouse().y)};
}

double DiagonalOf(const PreviewMonitor& monitor) {
    return std::hypot(monitor.Width(), monitor.Height());
}

// PtInRect leaves out the right and bottom edges.
bool OnHandle(Vec2 point, Vec2 handle, int halfSide) {
    const RECT square = HandleRectAt(handle.x, handle.y, halfSide);
    return PtInRect(&square, ToPixel(point));
}

bool InQuad(Vec2 point, const ToolQuad& quad, const PreviewMonitor& monitor) {
    std::array<PreviewPoint, 4> upward;
    // The corners are passed with y counted from the bottom: in a monitor 480 high, 100 becomes
    // 380.
    for (size_t at = 0; at < quad.size(); ++at) upward[at] = {quad[at].x, monitor.Height() - quad[at].y};
    return PointInImageQuad(upward, ToPixel(point), monitor.Notification());
}

std::optional<Vec2> QuadrantOf(Vec2 point, Vec2 centre) {
    // A point level with the centre on either axis belongs to no quadrant.
    if (point.x == centre.x || point.y == centre.y) return std::nullopt;
    return Vec2{point.x > centre.x ? 1.0 : -1.0, point.y > centre.y ? 1.0 : -1.0};
}

// Corrects by one period at most, which is enough for a value less than a period outside. With a
// period of 360, 370 becomes 10 and -20 becomes 340, while 360 stays.
float Wrapped(double value, double period) {
    return static_cast<float>(value > period ? value - period : value < 0 ? value + period : value);
}

// The values are percentages away from the middle, the vertical one upwards. In 640 x 480, the
// values 25 and 25 give the point (480, 120).
Vec2 CentreOf(const PreviewMonitor& monitor, const ParameterValues& values, size_t index) {
    return {monitor.Width() * (50 + values[index]) / 100, monitor.Height() * (50 - values[index + 1]) / 100};
}

Grip CentreGrip(const PreviewMonitor& monitor, size_t index) {
    // The reverse of CentreOf: 64 pixels to the right in a width of 640 add 10. The size is
    // captured by value, so the grip does not depend on the monitor object later.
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

Grip TurnGrip(size_t index, Vec2 centre, double period) {
    return {ToolCursor::Rotate, [=](const MouseStep& step, ParameterValues& values) {
                // The period is what a full turn is worth: with 100, a quarter turn adds 25. One
                // step turns by half a period at most, so Wrapped can bring a value in range back
                // into it.
                values[index] = Wrapped(values[index] + step.DegreesAround(centre) * period / 360, period);
            }};
}

ToolStroke WholeLine(const PreviewMonitor& monitor, const ToolLine& line, int stockPen) {
    // Twice the diagonal reaches past the edges from any origin inside the monitor.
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

void DrawShadowed(HDC dc, std::initializer_list<ToolStroke> strokes) {
    // All shadows are drawn before the first line, so none covers a line. The two shifts make one
    // visible at any slope, as a horizontal line moved sideways would mostly hide its own.
    SetDCPenColor(dc, kShadow);
    for (const ToolStroke& stroke : strokes) {
        for (const Vec2 shift : {Vec2{1, 0}, Vec2{0, 1}})
            DrawStroke(dc, {stroke.from + shift, stroke.to + shift, DC_PEN});
    }
    for (const ToolStroke& stroke : strokes) DrawStroke(dc, stroke);
}

void DrawOutline(HDC dc, const ToolQuad& quad, int stockPen, Vec2 shift) {
    // The remainder leads from the last corner back to the first and closes the outline.
    for (size_t at = 0; at < quad.size(); ++at)
        DrawStroke(dc, {quad[at] + shift, quad[(at + 1) % quad.size()] + shift, stockPen});
}

void DrawHandle(HDC dc, Vec2 centre, int stockBrush, int halfSide) {
    const win::Selection brush(dc, GetStockObject(stockBrush));
    const RECT square = HandleRectAt(centre.x, centre.y, halfSide);
    // The border is drawn with whatever pen the caller has selected.
    Rectangle(dc, square.left, square.top, square.right, square.bottom);
}

void DrawLightMarker(HDC dc, Vec2 centre, int halfSide) {
    constexpr int kRayLength = 8;
    const win::Selection pen(dc, GetStockObject(DC_PEN));
    const RECT box = HandleRectAt(centre.x, centre.y, halfSide);
    for (const auto& [inset, color] : {std::pair(0, RGB(255, 255, 0)), std::pair(1, RGB(136, 136, 0))}) {
        SetDCPenColor(dc, color);
        DrawHandle(dc, centre, NULL_BRUSH, halfSide - inset);
        for (const int across : {-1, 1}) {
            for (const int down : {-1, 1}) {
                // Rectangle draws up to right - 1 and bottom - 1, so the rays start on those
                // pixels. The inset moves the darker ray one pixel inwards, beside the bright one.
                const POINT from{(across < 0 ? box.left : box.right - 1) - across * inset,
                                 down < 0 ? box.top : box.bottom - 1};
                win::DrawLine(dc, from, {from.x + across * kRayLength, from.y + down * kRayLength});
            }
        }
    }
}

}  // namespace plugin
