/*
 * Lets the user move and size a title and shift its shadow by dragging on the preview monitor.
 * Draw and GripAt both build a Layout from the monitor and the values, so what is drawn and what
 * can be grabbed agree. GripAt answers with a Grip for the parameter to change, or an empty one
 * where there is nothing to hold.
 */
#include "plugins/effects/titles/titles_tools.h"

namespace plugin::titles {
namespace {

constexpr Vec2 kUp = {0, -1}, kRight = {1, 0};
constexpr Vec2 kSides[] = {kUp, kRight, -kUp, -kRight};

// The box is nominal: it follows the size, not the text.
struct Layout {
    // Vertical parameters grow upwards but screen rows grow downwards, hence the minus: a shadow y
    // of -1 lies below the centre. Size 30 on a 720 by 480 monitor makes half the box 43.2 by 48.
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : centre(CentreOf(monitor, values, kCentreX)),
          shadow(centre +
                 Vec2{monitor.Width() * values[kShadowX], -monitor.Height() * values[kShadowY]} * 0.01),
          half{monitor.Width() * values[kSize] / 500, monitor.Height() * values[kSize] / 300} {}

    Vec2 Handle(Vec2 side) const { return centre + Vec2{side.x * half.x, side.y * half.y}; }

    Vec2 centre;
    Vec2 shadow;
    Vec2 half;
};

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    for (const Vec2 side : kSides) {
        if (OnHandle(mouse, layout.Handle(side))) return SlideGrip(ToolCursor::SizeAll, kSize, side, 1);
    }
    // Tested before the box: at the default offset and size this handle lies inside it, and the
    // box would take the mouse first.
    if (OnHandle(mouse, layout.shadow)) return {ToolCursor::Arrow, CentreGrip(monitor, kShadowX).drag};
    const Vec2 away = mouse - layout.centre;
    const bool inBox = std::abs(away.x) < layout.half.x && std::abs(away.y) < layout.half.y;
    return inBox ? CentreGrip(monitor, kCentreX) : Grip();
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const Layout layout(monitor, values);
    for (const auto& [pen, shift] : {std::pair(WHITE_PEN, Vec2{}), std::pair(BLACK_PEN, kRight)}) {
        for (const Vec2 side : {kUp, kRight})
            DrawStroke(dc, {layout.Handle(side) + shift, layout.Handle(-side) + shift, pen});
        DrawStroke(dc, {layout.centre + shift, layout.shadow + shift, pen});
    }
    for (const Vec2 side : kSides) DrawHandle(dc, layout.Handle(side));
    DrawHandle(dc, layout.shadow, GRAY_BRUSH);
}

}  // namespace plugin::titles
