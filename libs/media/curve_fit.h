// Fits a chain of cubic Bezier segments to a freehand stroke, by least squares (Schneider's method).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "libs/media/vec2.h"

namespace media {

// Start, the two handles, end.
using BezierSegment = std::array<Vec2, 4>;

// The point at `t` of the Bezier curve with these control points.
template <size_t kCount>
constexpr Vec2 BezierPoint(std::array<Vec2, kCount> points, double t) {
    for (size_t left = kCount - 1; left > 0; --left) {
        for (size_t at = 0; at < left; ++at) points[at] = points[at] * (1 - t) + points[at + 1] * t;
    }
    return points[0];
}

// The segments in stroke order, joined smoothly, with coordinates rounded to single precision. Every point's
// squared distance from them is below `squaredError`. A point that repeats the one before it is ignored;
// fewer than two points give no segment.
std::vector<BezierSegment> FitCubicBezier(std::span<const Vec2> stroke, double squaredError);

// The point of the segment nearest to `point` (Schneider's method: the roots of a quintic, found by
// subdividing its control polygon).
Vec2 NearestPointOnCurve(Vec2 point, const BezierSegment& segment);

}  // namespace media
