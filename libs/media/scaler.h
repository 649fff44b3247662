// Scales a rectangle of one picture into a rectangle of another, both placed to a fraction of a pixel.
#pragma once

#include "libs/media/picture_view.h"

namespace media {

// Pixel (x, y) covers x to x + 1 and y to y + 1. Edges given in reverse order are put right, not mirrored.
struct ScaleRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const ScaleRect&) const = default;
};

struct ScalePlacement {
    ScaleRect source;
    ScaleRect target;

    bool operator==(const ScalePlacement&) const = default;
};

struct ScaleJob {
    ScalePlacement evenRows;  // of the target; the two differ when the picture moves between fields
    ScalePlacement oddRows;
    bool keepFields = false;    // each field of the target is made from the same field of the source only
    bool sourceOpaque = false;  // the source's alpha bytes mean nothing
    uint32_t blank = 0;         // the transparent pixel
    int (*aborted)() = nullptr;
};

// The job that fills all of `target` with all of `source`.
ScaleJob WholePictureJob(const PictureView& source, const PictureView& target);

// Writes every pixel of `target`: the picture, with the coverage of its edge pixels in their alpha, and
// `blank` around it. The filter is a triangle as wide as the larger of a source and a target pixel, so
// shrinking does not alias, and an unscaled copy is exact. False when aborted. The pictures must not overlap.
bool ScalePicture(const PictureView& source, const PictureView& target, const ScaleJob& job);

}  // namespace media
