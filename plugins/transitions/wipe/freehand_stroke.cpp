/*
 * Collects mouse positions as a track, replaces the track with fitted Bezier segments and draws
 * whichever of the two exists. Record empties the curve and Finish empties the track, so at most
 * one of them holds points.
 */
#include "plugins/transitions/wipe/freehand_stroke.h"

#include "libs/win/gdi.h"

namespace plugin::wipe {
namespace {

constexpr double kSquaredFitError = 4;
constexpr int kMarkRadius = 3;

// `points` are the first key point and then two handles and a key point for each segment.
void DrawCurve(HDC dc, std::span<const POINT> points) {
    // The remainder by 3 tells the kinds apart: 0 is a key point, 1 a handle of the key before it,
    // 2 a handle of the key after it. The look ahead needs a count of 3n + 1, which PolyBezier
    // demands too.
    for (size_t at = 0; at < points.size(); ++at) {
        const auto [x, y] = points[at];
        const bool isKey = at % 3 == 0;
        if (!isKey) win::DrawLine(dc, points[at % 3 == 1 ? at - 1 : at + 1], points[at]);
        (isKey ? Rectangle : Ellipse)(dc, x - kMarkRadius, y - kMarkRadius, x + kMarkRadius, y + kMarkRadius);
    }
    PolyBezier(dc, points.data(), static_cast<DWORD>(points.size()));
}

}  // namespace

void FreehandStroke::Record(const PreviewMonitor& monitor) {
    curve_.clear();
    const Vec2 mouse = MouseOf(monitor);
    track_.push_back({mouse.x * 100 / monitor.Width(), mouse.y * 100 / monitor.Height()});
}

void FreehandStroke::Finish() {
    if (!track_.empty()) curve_ = media::FitCubicBezier(track_, kSquaredFitError);
    track_.clear();
}

void FreehandStroke::Draw(HDC dc, const PreviewMonitor& monitor) const {
    std::vector<POINT> pixels;
    const auto add = [&](Vec2 percent) {
        pixels.push_back(ToPixel({percent.x * monitor.Width() / 100, percent.y * monitor.Height() / 100}));
    };
    if (curve_.empty()) {
        for (const Vec2 point : track_) add(point);
        // One point makes no line yet.
        if (pixels.size() > 1) Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
        return;
    }
    add(curve_.front().front());
    for (const media::BezierSegment& segment : curve_) {
        // Neighbouring segments share a key point, so the first point of each is skipped: two
        // segments give 1 + 3 + 3 = 7 points.
        for (const Vec2 point : std::span(segment).subspan<1>()) add(point);
    }
    DrawCurve(dc, pixels);
}

}  // namespace plugin::wipe
