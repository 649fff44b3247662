// Points and vectors of the plane.
#pragma once

#include <cmath>
#include <numbers>

namespace media {

struct Vec2 {
    double x = 0;
    double y = 0;

    bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 v) {
    return {-v.x, -v.y};
}
constexpr Vec2 operator*(Vec2 v, double factor) {
    return {v.x * factor, v.y * factor};
}

constexpr double Vec2Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr double Vec2SquaredLength(Vec2 v) {
    return Vec2Dot(v, v);
}
inline double Vec2Length(Vec2 v) {
    return std::sqrt(Vec2SquaredLength(v));
}
inline double PointDistance(Vec2 a, Vec2 b) {
    return Vec2Length(b - a);
}

// The unit vector at an angle from the x axis toward the y axis.
inline Vec2 Vec2AtDegrees(double degrees) {
    const double radians = degrees * (std::numbers::pi / 180);
    return {std::cos(radians), std::sin(radians)};
}
// Turns `v` by the angle of a unit vector.
constexpr Vec2 Vec2Rotate(Vec2 v, Vec2 turn) {
    return {v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x};
}

// The zero vector stays zero.
inline Vec2 Vec2Normalize(Vec2 v) {
    const double length = Vec2Length(v);
    return length == 0 ? v : Vec2{v.x / length, v.y / length};
}

}  // namespace media
