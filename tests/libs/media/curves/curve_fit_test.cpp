/*
 * Feeds strokes to FitCubicBezier and checks the segments by their shape: exact handles for
 * straight strokes, nothing for a point, joints near corners, and closeness to the stroke for
 * loops and reversals. Apart from the straight strokes, no test fixes the exact curve, so the
 * fitting may change within these bounds.
 */
#include "libs/media/curve_fit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace media {
namespace {

// A distance of 2, squared. The check on distance further down allows 2.1 because it measures
// against sampled points.
constexpr double kSquaredError = 4;

// Tries 501 points on each segment, so the result can be slightly too large but never too small.
// An empty curve gives HUGE_VAL and fails any limit.
double DistanceFromCurve(const std::vector<BezierSegment>& curve, Vec2 point) {
    double nearest = HUGE_VAL;
    for (const BezierSegment& segment : curve) {
        for (int step = 0; step <= 500; ++step)
            nearest = std::min(nearest, PointDistance(BezierPoint(segment, step / 500.0), point));
    }
    return nearest;
}

TEST(CurveFit, StraightStrokesAreOneSegmentWithHandlesAtTheThirds) {
    const BezierSegment thirds = {{{0, 0}, {10, 20}, {20, 40}, {30, 60}}};
    // Repeated points and uneven spacing must not move the handles.
    const std::vector<Vec2> strokes[] = {
        {{0, 0}, {30, 60}},
        {{0, 0}, {0, 0}, {0, 0}, {30, 60}, {30, 60}},
        {{0, 0}, {1, 2}, {5, 10}, {17, 34}, {25, 50}, {30, 60}},
    };
    for (const auto& stroke : strokes) EXPECT_EQ(FitCubicBezier(stroke, kSquaredError), std::vector{thirds});
}

TEST(CurveFit, AStrokeThatNeverMovesHasNoCurve) {
    for (const size_t count : {0, 1, 5})
        EXPECT_TRUE(FitCubicBezier(std::vector<Vec2>(count, {7, 7}), kSquaredError).empty());
}

TEST(CurveFit, AZigzagSplitsAtItsCorners) {
    std::vector<Vec2> stroke;
    // Rises from 0 to 80 at x = 20, falls to 0 at x = 40 and rises again.
    for (int x = 0; x <= 60; ++x) stroke.push_back({1.0 * x, 4.0 * std::abs((x + 20) % 40 - 20)});
    const auto curve = FitCubicBezier(stroke, kSquaredError);
    for (const Vec2 corner : {Vec2{20, 80}, Vec2{40, 0}}) {
        EXPECT_TRUE(std::any_of(curve.begin(), curve.end(), [&](const BezierSegment& segment) {
            return PointDistance(segment.back(), corner) < 5;
        }));
    }
}

TEST(CurveFit, FollowsLoopsAndReversalsWithFewJoinedSegments) {
    std::vector<Vec2> spiral, thereAndBack;
    for (int at = 0; at < 400; ++at) {
        spiral.push_back(Vec2{std::cos(at / 20.0), std::sin(at / 20.0)} * (50 - at / 10.0));
        thereAndBack.push_back({std::abs(at - 200) / 2.0, 3});
    }
    // Ends the stroke exactly where it began, so equal ends must not be taken for a stroke that
    // never moves.
    thereAndBack.push_back(thereAndBack.front());
    for (const auto& stroke : {spiral, thereAndBack}) {
        const auto curve = FitCubicBezier(stroke, kSquaredError);
        ASSERT_FALSE(curve.empty());
        EXPECT_LT(curve.size(), 25u);
        Vec2 reached = stroke.front();
        for (const BezierSegment& segment : curve) {
            // Compared exactly: neighbours must share the very same point, or the curve would have
            // gaps.
            EXPECT_EQ(segment.front(), reached);
            reached = segment.back();
        }
        EXPECT_LT(PointDistance(reached, stroke.back()), 1e-5);
        for (const Vec2 point : stroke) EXPECT_LT(DistanceFromCurve(curve, point), 2.1);
    }
}

}  // namespace
}  // namespace media
