/*
 * Turns a stroke into a chain of cubics, and projects a point onto one cubic. Fitting works
 * through a stack of stretches: BestSingleSegment fits one cubic by least squares and may refine
 * its parameters, and a stretch that still misses the limit is cut at its worst point into two
 * that share that point and its tangent line. Projection writes the perpendicularity condition as
 * a quintic, isolates its roots by halving, and compares the distances there and at both ends.
 */
#include "libs/media/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace media {
namespace {

constexpr int kRefinements = 4;
constexpr double kShortestHandle = 1e-6;

// A stretch of the stroke, with the unit tangents that lead into it from its two ends.
struct Stretch {
    // A view into the vector that FitCubicBezier holds, so that vector must not change while
    // stretches are waiting.
    std::span<const Vec2> points;
    Vec2 leftTangent;
    Vec2 rightTangent;

    BezierSegment WithHandles(double left, double right) const {
        return {points.front(), points.front() + leftTangent * left, points.back() + rightTangent * right,
                points.back()};
    }
    // The fallback where least squares gives no usable lengths: ends 9 apart get handles of length
    // 3.
    BezierSegment WithPlainHandles() const {
        const double third = PointDistance(points.front(), points.back()) / 3;
        return WithHandles(third, third);
    }
};

struct Attempt {
    BezierSegment segment;
    double squaredError = 0;
    // Starts at 1 so that it is an interior point whenever there are three or more; the split
    // reads the neighbours on both sides.
    size_t worstPoint = 1;
};

std::vector<double> ChordLengthParameters(std::span<const Vec2> points) {
    std::vector<double> parameters = {0};
    for (size_t at = 1; at < points.size(); ++at)
        parameters.push_back(parameters.back() + PointDistance(points[at - 1], points[at]));
    const double total = parameters.back();
    for (double& parameter : parameters) parameter /= total;
    return parameters;
}

// Solves the normal equations for the lengths of the two handles.
BezierSegment LeastSquaresSegment(const Stretch& stretch, std::span<const double> parameters) {
    double leftLeft = 0, leftRight = 0, rightRight = 0, leftRest = 0, rightRest = 0;
    for (size_t at = 0; at < parameters.size(); ++at) {
        const double u = parameters[at], v = 1 - u;
        const double bernstein[] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
        const Vec2 left = stretch.leftTangent * bernstein[1];
        const Vec2 right = stretch.rightTangent * bernstein[2];
        // What remains of the point after the ends have taken their share. A handle is an end plus
        // a multiple of its tangent, so the handle's weight also counts for that end; at u = 0.5
        // both ends weigh 0.5.
        const Vec2 rest = stretch.points[at] - (stretch.points.front() * (bernstein[0] + bernstein[1]) +
                                                stretch.points.back() * (bernstein[2] + bernstein[3]));
        leftLeft += Vec2Dot(left, left);
        leftRight += Vec2Dot(left, right);
        rightRight += Vec2Dot(right, right);
        leftRest += Vec2Dot(left, rest);
        rightRest += Vec2Dot(right, rest);
    }
    double determinant = leftLeft * rightRight - leftRight * leftRight;
    if (determinant == 0) determinant = leftLeft * rightRight * 1e-11;
    if (determinant == 0) return stretch.WithPlainHandles();

    const double left = (leftRest * rightRight - rightRest * leftRight) / determinant;
    const double right = (leftLeft * rightRest - leftRight * leftRest) / determinant;
    // A negative length would turn the handle backwards and one near zero would drop it onto the
    // end point. One bad length replaces both.
    return left >= kShortestHandle && right >= kShortestHandle ? stretch.WithHandles(left, right)
                                                               : stretch.WithPlainHandles();
}

Attempt TryParameters(const Stretch& stretch, std::span<const double> parameters) {
    Attempt attempt{LeastSquaresSegment(stretch, parameters)};
    // The ends are skipped because the segment passes through them. On a tie the later point
    // becomes the worst.
    for (size_t at = 1; at + 1 < parameters.size(); ++at) {
        const double error =
            Vec2SquaredLength(BezierPoint(attempt.segment, parameters[at]) - stretch.points[at]);
        if (error >= attempt.squaredError) {
            attempt.squaredError = error;
            attempt.worstPoint = at;
        }
    }
    return attempt;
}

// The derivative is a Bezier curve one degree lower, with differences scaled by the degree: 3 for
// a cubic, then 2.
template <size_t kCount>
std::array<Vec2, kCount - 1> Derivative(const std::array<Vec2, kCount>& points) {
    std::array<Vec2, kCount - 1> derived;
    for (size_t at = 0; at < derived.size(); ++at) derived[at] = (points[at + 1] - points[at]) * (kCount - 1);
    return derived;
}

// One Newton-Raphson step of each parameter toward the place where the segment is nearest to its point.
void ReparameterizePoints(std::span<const Vec2> points, const BezierSegment& segment,
                          std::span<double> parameters) {
    const auto first = Derivative(segment);
    const auto second = Derivative(first);
    for (size_t at = 0; at < points.size(); ++at) {
        double& u = parameters[at];
        const Vec2 offset = BezierPoint(segment, u) - points[at];
        const Vec2 velocity = BezierPoint(first, u);
        // The derivative of offset . velocity, whose zero is sought. If it vanishes, u stays as it
        // is. At the stroke's ends the offset is zero, so 0 and 1 stay put.
        const double slope = Vec2SquaredLength(velocity) + Vec2Dot(offset, BezierPoint(second, u));
        if (slope != 0) u -= Vec2Dot(offset, velocity) / slope;
    }
}

Attempt BestSingleSegment(const Stretch& stretch, double squaredError) {
    if (stretch.points.size() == 2) return {stretch.WithPlainHandles()};
    std::vector<double> parameters = ChordLengthParameters(stretch.points);
    Attempt attempt = TryParameters(stretch, parameters);
    // With a limit of 4, an error of 16 or more goes straight back to be split, one below 4 skips
    // the loop, and those between get up to four rounds.
    if (attempt.squaredError >= squaredError * squaredError) return attempt;
    for (int round = 0; round < kRefinements && attempt.squaredError >= squaredError; ++round) {
        ReparameterizePoints(stretch.points, attempt.segment, parameters);
        attempt = TryParameters(stretch, parameters);
    }
    return attempt;
}

// Neighbouring segments hold the same split point, which rounds alike in both, so the chain stays
// closed.
BezierSegment InSinglePrecision(BezierSegment segment) {
    for (Vec2& point : segment) point = {static_cast<float>(point.x), static_cast<float>(point.y)};
    return segment;
}

// --- The nearest point ---

using Quintic = std::array<Vec2, 6>;

constexpr int kDeepestSplit = 64;

// (B(t) - P) . B'(t) as a Bezier curve of degree five over t, with x = t.
Quintic PerpendicularityCurve(Vec2 point, const BezierSegment& segment) {
    // Products of Bernstein polynomials of degree two and three: C(2,i) C(3,j) / C(5,i+j), so i =
    // j = 1 gives 2 * 3 / 10 = 0.6.
    static constexpr double kWeights[3][4] = {
        {1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
    Quintic curve;
    for (int k = 0; k <= 5; ++k) curve[k] = {k / 5.0, 0};
    for (int i = 0; i < 3; ++i) {
        const Vec2 derivative = (segment[i + 1] - segment[i]) * 3;
        for (int j = 0; j < 4; ++j) {
            curve[i + j].y += Vec2Dot(derivative, segment[j] - point) * kWeights[i][j];
        }
    }
    return curve;
}

// A Bezier curve crosses the axis at most as often as its control polygon, so no change means no
// crossing. Zero counts as positive.
int SignChanges(const Quintic& curve) {
    int changes = 0;
    for (size_t at = 1; at < curve.size(); ++at) {
        if ((curve[at - 1].y < 0) != (curve[at].y < 0)) ++changes;
    }
    return changes;
}

// Whether the control polygon lies close enough to its chord that the chord's crossing is the root.
bool FlatEnough(const Quintic& curve) {
    // The line a x + b y + c = 0 through the first and last points. FindRoots asks only after a
    // single sign change, so the ends lie on different sides and a is not zero.
    const double a = curve[0].y - curve[5].y;
    const double b = curve[5].x - curve[0].x;
    const double c = curve[0].x * curve[5].y - curve[5].x * curve[0].y;
    double above = 0, below = 0;
    for (size_t at = 1; at < 5; ++at) {
        const double distance = a * curve[at].x + b * curve[at].y + c;
        above = std::max(above, distance);
        below = std::min(below, distance);
    }
    // Where the lines parallel to the chord through the farthest points cross the x axis.
    const double first = -(c - above) / a, second = -(c - below) / a;
    return 0.5 * (std::max(first, second) - std::min(first, second)) < std::ldexp(1.0, -kDeepestSplit - 1);
}

double ChordCrossing(const Quintic& curve) {
    const Vec2 chord = curve[5] - curve[0];
    // A chord from (0, -1) to (1, 3) crosses at 0.25.
    return chord.y == 0 ? curve[0].x : curve[0].x - curve[0].y * chord.x / chord.y;
}

// De Casteljau at one half: the first point of each level goes to the left curve, the last to the
// right.
void Halve(const Quintic& curve, Quintic& left, Quintic& right) {
    Quintic points = curve;
    for (size_t level = 0; level < curve.size(); ++level) {
        left[level] = points[0];
        right[curve.size() - 1 - level] = points[curve.size() - 1 - level];
        for (size_t at = 0; at + 1 < curve.size() - level; ++at)
            points[at] = (points[at] + points[at + 1]) * 0.5;
    }
}

void FindRoots(const Quintic& curve, int depth, std::vector<double>& roots) {
    const int changes = SignChanges(curve);
    if (changes == 0) return;
    if (changes == 1) {
        // By now the x range is 2^-64 wide, so its middle serves as the root.
        if (depth >= kDeepestSplit) return roots.push_back((curve[0].x + curve[5].x) / 2);
        if (FlatEnough(curve)) return roots.push_back(ChordCrossing(curve));
    }
    Quintic left, right;
    Halve(curve, left, right);
    FindRoots(left, depth + 1, roots);
    FindRoots(right, depth + 1, roots);
}

}  // namespace

Vec2 NearestPointOnCurve(Vec2 point, const BezierSegment& segment) {
    std::vector<double> candidates;
    FindRoots(PerpendicularityCurve(point, segment), 0, candidates);
    // The nearest point may be an end, where the offset need not be perpendicular. The other end,
    // t = 0, is the starting value of the search below.
    candidates.push_back(1);
    double best = 0;
    double nearest = Vec2SquaredLength(segment[0] - point);
    for (const double t : candidates) {
        const double distance = Vec2SquaredLength(BezierPoint(segment, t) - point);
        if (distance < nearest) {
            nearest = distance;
            best = t;
        }
    }
    return BezierPoint(segment, best);
}

std::vector<BezierSegment> FitCubicBezier(std::span<const Vec2> stroke, double squaredError) {
    std::vector<Vec2> points;
    std::unique_copy(stroke.begin(), stroke.end(), std::back_inserter(points));
    if (points.size() < 2) return {};

    std::vector<BezierSegment> segments;
    // The stretch that comes next in the stroke is the last.
    std::vector<Stretch> waiting = {
        {points, Vec2Normalize(points[1] - points[0]), Vec2Normalize(points.end()[-2] - points.back())}};
    while (!waiting.empty()) {
        const Stretch stretch = waiting.back();
        waiting.pop_back();
        const Attempt attempt = BestSingleSegment(stretch, squaredError);
        // Two points cannot be split further, so their segment is taken whatever the limit.
        if (attempt.squaredError < squaredError || stretch.points.size() == 2) {
            segments.push_back(InSinglePrecision(attempt.segment));
            continue;
        }
        // An interior index, so both parts are shorter than the whole and the loop ends: 7 points
        // split at 3 give 4 and 4.
        const size_t split = attempt.worstPoint;
        // The direction across the split point's neighbours. The left part gets it and the right
        // part its opposite, which makes the join smooth.
        const Vec2 backward = Vec2Normalize(stretch.points[split - 1] - stretch.points[split + 1]);
        // The right part goes in first so that the left one is popped next and segments come out
        // in stroke order.
        waiting.push_back({stretch.points.subspan(split), -backward, stretch.rightTangent});
        waiting.push_back({stretch.points.first(split + 1), stretch.leftTangent, backward});
    }
    return segments;
}

}  // namespace media
