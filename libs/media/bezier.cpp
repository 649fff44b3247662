#include "libs/media/bezier.h"

#include <algorithm>
#include <cmath>

namespace media {
namespace {

// One coordinate of a segment as a polynomial in t, measured from its first control point.
struct Cubic {
    Cubic(double p0, double p1, double p2, double p3)
        : a(p3 - p0 + 3 * (p1 - p2)), b(3 * (p0 - 2 * p1 + p2)), c(3 * (p1 - p0)) {}

    double At(double t) const { return ((a * t + b) * t + c) * t; }
    double SlopeAt(double t) const { return (3 * a * t + 2 * b) * t + c; }

    double a, b, c;
};

// Newton's method inside a shrinking bracket, which takes over where the curve is flat.
double Solve(const Cubic& curve, double value, double span) {
    constexpr int kMostSteps = 48;
    const double tolerance = span * 1e-10;
    double low = 0, high = 1, t = value / span;
    for (int step = 0; step < kMostSteps; ++step) {
        const double error = curve.At(t) - value;
        if (std::abs(error) <= tolerance) break;
        (error < 0 ? low : high) = t;
        const double slope = curve.SlopeAt(t);
        const double next = slope > 0 ? t - error / slope : low;
        t = next > low && next < high ? next : (low + high) / 2;
    }
    return t;
}

}  // namespace

float BezierValueAt(float x, const float xs[4], const float ys[4]) {
    if (x >= xs[3]) return ys[3];
    if (!(x > xs[0])) return ys[0];
    // Handles that reach past the other end would fold the curve back on itself.
    const Cubic across(xs[0], std::clamp(xs[1], xs[0], xs[3]), std::clamp(xs[2], xs[0], xs[3]), xs[3]);
    const double t = Solve(across, double{x} - xs[0], double{xs[3]} - xs[0]);
    return static_cast<float>(ys[0] + Cubic(ys[0], ys[1], ys[2], ys[3]).At(t));
}

}  // namespace media
