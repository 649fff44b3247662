#include "plugins/effects/card/card_tools.h"

#include "plugins/effects/card/card.h"

namespace plugin::card {
namespace {

constexpr int kHalfHandle = 4;
constexpr double kMoveReach = 20;
constexpr double kSmallDiagonalSquared = 300;
constexpr double kMostSpin = 720;
constexpr Vec2 kRight = {1, 0};

enum Side { kBottomSide, kRightSide, kTopSide, kLeftSide };

// The card on the monitor, with y downward.
struct WireFrame {
    WireFrame(const PreviewMonitor& monitor, const ParameterValues& values, Spins spins)
        : spins(spins),
          centre(CentreOf(monitor, values, kCentreX)),
          light(CentreOf(monitor, values, ShadowIndex(spins, kLightX))) {
        const Camera camera({monitor.Width(), monitor.Height()}, std::max(values[kSize], 1.0f), spins,
                            values);
        const auto shown = [&](Vec2 point) { return Vec2{point.x, monitor.Height() - point.y}; };
        corners = camera.Corners();
        for (Vec2& corner : corners) corner = shown(corner);
        front = shown(camera.Project({}, -monitor.Height() / 2));
        back = shown(camera.Project({}, monitor.Height() / 2));
        const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
        const auto [top, bottom] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
        least = {left, top};
        most = {right, bottom};
    }

    Vec2 MiddleOf(Side side) const { return (corners[side] + corners[(side + 1) % corners.size()]) * 0.5; }
    Vec2 Middle() const { return (MiddleOf(kTopSide) + MiddleOf(kBottomSide)) * 0.5; }
    // Too small to have quadrants.
    bool IsSmall() const { return Vec2SquaredLength(most - least) < kSmallDiagonalSquared; }
    bool InBounds(Vec2 at) const {
        return at.x >= least.x && at.x < most.x && at.y >= least.y && at.y < most.y;
    }

    Spins spins;
    Vec2 centre, light;
    ToolQuad corners;
    Vec2 front, back;  // the rod's ends
    Vec2 least, most;
};

Grip LightGrip(const PreviewMonitor& monitor, Spins spins) {
    return {ToolCursor::Arrow, CentreGrip(monitor, ShadowIndex(spins, kLightX)).drag};
}

// With Shift, any movement enlarges the card.
Grip SmallCardGrip(const PreviewMonitor& monitor) {
    if (!monitor.Shift()) return CentreGrip(monitor, kCentreX);
    return {ToolCursor::SizeUpDown,
            [width = monitor.Width()](const MouseStep& step, ParameterValues& values) {
                values[kSize] += static_cast<float>(100 * PointDistance(step.from, step.to) / width);
            }};
}

Grip CardGrip(Vec2 mouse, const PreviewMonitor& monitor, const WireFrame& card, bool sizes) {
    const auto outward = QuadrantOf(mouse, card.centre);
    if (!outward || !InQuad(mouse, card.corners, monitor)) return {};
    if (monitor.Ctrl()) {
        return {ToolCursor::Rotate, [card](const MouseStep& step, ParameterValues& values) {
                    values[SpinZIndex(card.spins)] += static_cast<float>(step.DegreesAround(card.centre));
                }};
    }
    return sizes ? SlideGrip(ToolCursor::SizeAll, kSize, *outward, 50 / monitor.Width())
                 : CentreGrip(monitor, kCentreX);
}

bool ShowsBack(float spin) {
    const int turned = static_cast<int>(spin) % 360;
    return turned > 90 && turned < 270;
}

void Tilt(float& spin, double share) {
    const double turned = spin - 2 * std::asin(std::clamp(share, -1.0, 1.0)) * 180 / std::numbers::pi;
    spin = static_cast<float>(turned > kMostSpin    ? turned - kMostSpin
                              : turned < -kMostSpin ? turned + 2 * kMostSpin
                                                    : turned);
}

// `end` is 1 for the rod's front end and -1 for the other.
Grip TiltGrip(const PreviewMonitor& monitor, double end) {
    return {ToolCursor::Arrow,
            [rate = end / monitor.Height()](const MouseStep& step, ParameterValues& values) {
                const Vec2 spin = media::Vec2AtDegrees(values[SpinZIndex(Spins::AllThree)]);
                Vec2 alongCard = Vec2Rotate(step.to - step.from, spin) * rate;
                if (ShowsBack(values[kSpinHorizontal])) alongCard = -alongCard;
                if (ShowsBack(values[kSpinVertical])) alongCard.x = -alongCard.x;
                Tilt(values[kSpinHorizontal], alongCard.y);
                Tilt(values[kSpinVertical], alongCard.x);
            }};
}

void DrawLight(HDC dc, const WireFrame& card, const ParameterValues& values) {
    if (values[ShadowIndex(card.spins, kShadowOn)] != 0) DrawLightMarker(dc, card.light, kHalfHandle);
}

}  // namespace

Grip FlatTools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const WireFrame card(monitor, values, Spins::OnlyZ);
    if (card.IsSmall()) return InQuad(mouse, card.corners, monitor) ? SmallCardGrip(monitor) : Grip();
    if (OnHandle(mouse, card.light, kHalfHandle)) return LightGrip(monitor, card.spins);
    const Vec2 away = mouse - card.centre;
    return CardGrip(mouse, monitor, card,
                    monitor.Shift() || std::max(std::abs(away.x), std::abs(away.y)) > kMoveReach);
}

void FlatTools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const WireFrame card(monitor, values, Spins::OnlyZ);
    for (const auto& [side, shift] : {std::pair(kLeftSide, Vec2{0, -1}), std::pair(kBottomSide, kRight)}) {
        const Vec2 middle = card.Middle(), arm = (card.MiddleOf(side) - middle) * 0.25;
        DrawStroke(dc, {middle + arm, middle - arm});
        DrawStroke(dc, {middle + arm + shift, middle - arm + shift, WHITE_PEN});
    }
    DrawOutline(dc, card.corners, BLACK_PEN, kRight);
    DrawOutline(dc, card.corners, WHITE_PEN);
    DrawLight(dc, card, values);
}

Grip TiltingTools::GripAt(Vec2 mouse, const PreviewMonitor& monitor, const ParameterValues& values) const {
    const WireFrame card(monitor, values, Spins::AllThree);
    if (OnHandle(mouse, card.light, kHalfHandle)) return LightGrip(monitor, card.spins);
    if (card.IsSmall()) return card.InBounds(mouse) ? SmallCardGrip(monitor) : Grip();
    if (OnHandle(mouse, card.front, kHalfHandle)) return TiltGrip(monitor, 1);
    if (OnHandle(mouse, card.back, kHalfHandle)) return TiltGrip(monitor, -1);
    return CardGrip(mouse, monitor, card, monitor.Shift());
}

void TiltingTools::Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) {
    const WireFrame card(monitor, values, Spins::AllThree);
    const Vec2 middle = card.Middle();
    for (const auto& [pen, shift] : {std::pair(BLACK_PEN, Vec2{}), std::pair(WHITE_PEN, kRight)}) {
        DrawStroke(dc, {middle + shift, card.front + shift, pen});
        DrawOutline(dc, card.corners, pen, shift);
        for (const Side side : {kBottomSide, kRightSide, kTopSide, kLeftSide})
            DrawStroke(dc, {card.MiddleOf(side) + shift, middle + shift, pen});
    }
    // Arrowheads tell the picture's top and right.
    for (const Side side : {kTopSide, kRightSide}) {
        const Vec2 base = card.MiddleOf(side), half = (base - card.corners[side]) * 0.125;
        const POINT head[] = {ToPixel(base - half), ToPixel(base + (base - middle) * 0.125),
                              ToPixel(base + half)};
        Polygon(dc, head, std::size(head));
    }
    DrawHandle(dc, card.front, WHITE_BRUSH, kHalfHandle);
    DrawLight(dc, card, values);
}

}  // namespace plugin::card
