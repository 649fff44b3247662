/*
 * Draws the twirl's handles on the preview monitor and turns drags into changes of its parameters.
 * Draw and GripAt place everything through Layout, so the handle at the end of the arc is grabbed
 * where it is seen. That one handle serves both radius and strength, and the Ctrl and Shift keys
 * choose what a drag changes.
 */
#include "plugins/effects/twirl/twirl_tools.h"

namespace plugin::twirl {
namespace {

// Strength 100 makes the arc a full circle.
constexpr double kDegreesPerStrength = 3.6;
constexpr int kArcStepDegrees = 10;

struct Layout {
    // With radius and scale both at 100 the arc lies a third of the monitor's diagonal from the
    // centre; a smaller scale draws it in along with the outline.
    Layout(const PreviewMonitor& monitor, const ParameterValues& values)
        : centre(CentreOf(monitor, values, kCentreX)),
          degrees(values[kStrength] * kDegreesPerStrength),
          reach(values[kScale] / 100 * values[kRadius] * DiagonalOf(monitor) / 300) {}

    // The arc runs clockwise.
    Vec2 OnArc(double angle) const { return centre + media::Vec2AtDegrees(angle) * reach; }

    Vec2 centre;
    double degrees;
    double reach;
};

Grip StrengthGrip(double rate) {
    return {ToolCursor::Rotate, [rate](const MouseStep& step, ParameterValues& values) {
                // The direction is worked out again at each step from the strength reached so far,
                // so the drag follows the arc as the handle moves round. Strength 25 puts the
                // handle at 90 degrees and the tangent at 180.
                const Vec2 tangent = media::Vec2AtDegrees(values[kStrength] * kDegreesPerStrength + 90);
                values[kStrength] += static_cast<float>(step.Toward(tangent) * rate / kDegreesPerStrength);
            }};
}

}  // namespace

Grip Tools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const Layout layout(monitor, values);
    const double rate = 200 / DiagonalOf(monitor);
    // Comes before the test of the keys alone, since Ctrl means strength on this handle but phase
    // elsewhere.
    if (OnHandle(mouse, layout.OnArc(layout.degrees))) {
        if (monitor.Ctrl()) return StrengthGrip(rate);
        return SlideGrip(ToolCursor::Arrow, kRadius, media::Vec2AtDegrees(layout.degrees), rate);
    }
    if (monitor.Ctrl() || monitor.Shift()) {
        const auto outward = QuadrantOf(mouse, layout.centre);
        if (!outward) return {};
        // The slide runs at right angles to the outward direction, so a drag around the centre
        // turns the picture. Ctrl wins if both keys are down.
        if (monitor.Ctrl()) return SlideGrip(ToolCursor::Rotate, kPhase, {outward->y, -outward->x}, 0.5);
        return SlideGrip(ToolCursor::SizeAll, kScale, *outward, rate * 50 / monitor.Width());
    }
    const int moveReach = static_cast<int>(values[kRadius] * DiagonalOf(monitor) * 0.02);
    return OnHandle(mouse, layout.centre, moveReach) ? CentreGrip(monitor, kCentreX) : Grip();
}

void Tools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    constexpr Vec2 kLeft = {-1, 0}, kUp = {0, -1};
    const Layout layout(monitor, values);
    DrawStroke(dc, {layout.centre, layout.OnArc(0)});
    DrawStroke(dc, {layout.centre + kUp, layout.OnArc(0) + kUp, WHITE_PEN});
    // The arc is made of whole 10-degree pieces: at strength 10, which is 36 degrees, they start
    // at 0, 10, 20 and 30, and the last one ends at 40.
    for (int angle = 0; angle < std::min(layout.degrees, 360.0); angle += kArcStepDegrees) {
        const Vec2 from = layout.OnArc(angle), to = layout.OnArc(angle + kArcStepDegrees);
        // The shifted strokes go first, so that the white one lies on top and keeps a contrasting
        // edge on bright pictures.
        for (const Vec2 shift : {kLeft, kUp}) DrawStroke(dc, {from + shift, to + shift});
        DrawStroke(dc, {from, to, WHITE_PEN});
    }
    DrawHandle(dc, layout.OnArc(layout.degrees));

    const ToolLine axis(layout.centre, values[kPhase]);
    // Half the size of the scaled picture, since the corners are measured from the centre: scale
    // 100 gives half the monitor's width.
    const double across = monitor.Width() * values[kScale] / 200,
                 down = monitor.Height() * values[kScale] / 200;
    const ToolQuad outline = {axis.At(-across, -down), axis.At(across, -down), axis.At(across, down),
                              axis.At(-across, down)};
    DrawOutline(dc, outline, BLACK_PEN);
    DrawOutline(dc, outline, WHITE_PEN, -kLeft);
}

}  // namespace plugin::twirl
