/*
 * Checks NearestPointOnCurve against a brute-force search along the same segment, and against
 * exact answers where the nearest point is an end of the segment or the segment has no length.
 */
#include <gtest/gtest.h>

#include "libs/media/curve_fit.h"

namespace media {
namespace {

// The nearest of 20,001 points along the segment.
Vec2 SampledNearest(Vec2 point, const BezierSegment& segment) {
    Vec2 best = segment[0];
    for (int step = 0; step <= 20000; ++step) {
        const Vec2 at = BezierPoint(segment, step / 20000.0);
        if (Vec2SquaredLength(at - point) < Vec2SquaredLength(best - point)) best = at;
    }
    return best;
}

TEST(NearestPointOnCurve, AgreesWithSamplingTheCurve) {
    const BezierSegment curves[] = {
        {{{0, 0}, {30, 80}, {70, -40}, {100, 40}}},
        {{{10, 10}, {90, 10}, {90, 90}, {10, 90}}},
        {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
    };
    const Vec2 points[] = {{50, 50}, {0, 100}, {95, 45}, {-20, -5}, {40, 10}, {15, 60}};
    for (const BezierSegment& curve : curves) {
        for (const Vec2 point : points) {
            const Vec2 nearest = NearestPointOnCurve(point, curve);
            // Distances are compared, not points, since two places on a curve can be equally near
            // and the samples only come close to the true minimum.
            EXPECT_NEAR(PointDistance(nearest, point), PointDistance(SampledNearest(point, curve), point),
                        1e-3);
        }
    }
}

TEST(NearestPointOnCurve, EndsAndDegenerateSegments) {
    const BezierSegment line = {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}};
    // x = 50 projects beyond the end at 30, so the answer is the end point itself, compared
    // exactly.
    EXPECT_EQ(NearestPointOnCurve({50, 7}, line), (Vec2{30, 0}));
    EXPECT_EQ(NearestPointOnCurve({-9, -7}, line), (Vec2{0, 0}));
    const BezierSegment point = {{{4, 5}, {4, 5}, {4, 5}, {4, 5}}};
    EXPECT_EQ(NearestPointOnCurve({40, -2}, point), (Vec2{4, 5}));
}

}  // namespace
}  // namespace media
