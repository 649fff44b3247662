// Monitor tools made of grips, and their drawing. Positions are picture coordinates, with y downward; angles
// are degrees, counter-clockwise as the user sees them.
#pragma once

#include <functional>
#include <initializer_list>

#include "libs/media/vec2.h"
#include "plugins/effects/common/preview_tools.h"

namespace plugin {

using media::Vec2;

// A straight line through a point.
struct ToolLine {
    ToolLine(Vec2 through, double degrees);

    // Where a point lies, measured from `origin`.
    double Along(Vec2 point) const { return Vec2Dot(point - origin, direction); }
    double Across(Vec2 point) const { return Vec2Dot(point - origin, normal); }
    Vec2 At(double along, double across = 0) const { return origin + direction * along + normal * across; }
    // Close enough to take hold of the line.
    bool IsNear(Vec2 point) const;

    Vec2 origin;
    Vec2 direction;
    Vec2 normal;  // a quarter turn clockwise from `direction`
};

struct MouseStep {
    Vec2 from;
    Vec2 to;

    double Toward(Vec2 unitVector) const { return Vec2Dot(to - from, unitVector); }
    double DegreesAround(Vec2 centre) const;
};

enum class ToolCursor { Arrow, Cross, SizeAll, SizeUpDown, Rotate };

// What the mouse would take hold of. Without `drag` it is nothing.
struct Grip {
    ToolCursor cursor = ToolCursor::Arrow;
    std::function<void(const MouseStep& step, ParameterValues& values)> drag;
};

class GripTools : public PreviewTools {
public:
    void Hover(const PreviewMonitor& monitor, const ParameterValues& values) override;
    bool BeginDrag(const PreviewMonitor& monitor, const ParameterValues& values) override;
    void Drag(const PreviewMonitor& monitor, POINT step, ParameterValues& values) override;

private:
    virtual Grip GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const = 0;

    Grip held_;
};

Vec2 MouseOf(const PreviewMonitor& monitor);
double DiagonalOf(const PreviewMonitor& monitor);
bool OnHandle(Vec2 point, Vec2 handle, int halfSide = 5);
// The corners go round the outline.
using ToolQuad = std::array<Vec2, 4>;
bool InQuad(Vec2 point, const ToolQuad& quad, const PreviewMonitor& monitor);
// The diagonal that leads away from `centre` on the point's side, such as (1, -1) for above and to the right.
// Nothing on the centre's row or column.
std::optional<Vec2> QuadrantOf(Vec2 point, Vec2 centre);
// Brings a value that has left 0 to `period` back by one period.
float Wrapped(double value, double period);

// A centre is two parameters, x at `index` and y after it, in per cent of the picture from its middle.
Vec2 CentreOf(const PreviewMonitor& monitor, const ParameterValues& values, size_t index);
Grip CentreGrip(const PreviewMonitor& monitor, size_t index);
// Adds `rate` times the movement in a direction to a parameter.
Grip SlideGrip(ToolCursor cursor, size_t index, Vec2 direction, double rate);
// Turns a parameter that goes from 0 to `period` in a full circle with the mouse around a point.
Grip TurnGrip(size_t index, Vec2 centre, double period = 360);

struct ToolStroke {
    Vec2 from;
    Vec2 to;
    int stockPen = BLACK_PEN;
};

// All of a line, or its half from the origin on, as far as it can be seen.
ToolStroke WholeLine(const PreviewMonitor& monitor, const ToolLine& line, int stockPen = BLACK_PEN);
ToolStroke Ray(const PreviewMonitor& monitor, const ToolLine& line, int stockPen = BLACK_PEN);

POINT ToPixel(Vec2 point);
void DrawStroke(HDC dc, const ToolStroke& stroke);
// With a grey shadow, which keeps them visible on any picture.
void DrawShadowed(HDC dc, std::initializer_list<ToolStroke> strokes);
void DrawOutline(HDC dc, const ToolQuad& quad, int stockPen, Vec2 shift = {});
void DrawHandle(HDC dc, Vec2 centre, int stockBrush = WHITE_BRUSH, int halfSide = 5);
// A yellow square with a ray from each corner.
void DrawLightMarker(HDC dc, Vec2 centre, int halfSide);

}  // namespace plugin
