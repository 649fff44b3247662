#include "libs/media/curve_fit.h"

#include <algorithm>
#include <iterator>

namespace media {
namespace {

constexpr int kRefinements = 4;
constexpr double kShortestHandle = 1e-6;

// A stretch of the stroke, with the unit tangents that lead into it from its two ends.
struct Stretch {
    std::span<const Vec2> points;
    Vec2 leftTangent;
    Vec2 rightTangent;

    BezierSegment WithHandles(double left, double right) const {
        return {points.front(), points.front() + leftTangent * left, points.back() + rightTangent * right,
                points.back()};
    }
    BezierSegment WithPlainHandles() const {
        const double third = PointDistance(points.front(), points.back()) / 3;
        return WithHandles(third, third);
    }
};

struct Attempt {
    BezierSegment segment;
    double squaredError = 0;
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
    return left >= kShortestHandle && right >= kShortestHandle ? stretch.WithHandles(left, right)
                                                               : stretch.WithPlainHandles();
}

Attempt TryParameters(const Stretch& stretch, std::span<const double> parameters) {
    Attempt attempt{LeastSquaresSegment(stretch, parameters)};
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
        const double slope = Vec2SquaredLength(velocity) + Vec2Dot(offset, BezierPoint(second, u));
        if (slope != 0) u -= Vec2Dot(offset, velocity) / slope;
    }
}

Attempt BestSingleSegment(const Stretch& stretch, double squaredError) {
    if (stretch.points.size() == 2) return {stretch.WithPlainHandles()};
    std::vector<double> parameters = ChordLengthParameters(stretch.points);
    Attempt attempt = TryParameters(stretch, parameters);
    if (attempt.squaredError >= squaredError * squaredError) return attempt;
    for (int round = 0; round < kRefinements && attempt.squaredError >= squaredError; ++round) {
        ReparameterizePoints(stretch.points, attempt.segment, parameters);
        attempt = TryParameters(stretch, parameters);
    }
    return attempt;
}

BezierSegment InSinglePrecision(BezierSegment segment) {
    for (Vec2& point : segment) point = {static_cast<float>(point.x), static_cast<float>(point.y)};
    return segment;
}

}  // namespace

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
        if (attempt.squaredError < squaredError || stretch.points.size() == 2) {
            segments.push_back(InSinglePrecision(attempt.segment));
            continue;
        }
        const size_t split = attempt.worstPoint;
        const Vec2 backward = Vec2Normalize(stretch.points[split - 1] - stretch.points[split + 1]);
        waiting.push_back({stretch.points.subspan(split), -backward, stretch.rightTangent});
        waiting.push_back({stretch.points.first(split + 1), stretch.leftTangent, backward});
    }
    return segments;
}

}  // namespace media
