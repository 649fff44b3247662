#pragma once

namespace media {

// The height at `x` of the cubic Bezier segment with control points (xs[i], ys[i]), where xs[0] <= xs[3].
// Outside the segment it is the nearer end's.
float BezierValueAt(float x, const float xs[4], const float ys[4]);

}  // namespace media
