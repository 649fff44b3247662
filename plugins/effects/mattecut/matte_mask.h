// Turning the matte's shapes into a key: the shapes are filled into a monochrome bitmap of 8 x 8 samples a
// pixel, and each pixel's key falls as the white samples in and around it rise, so an outline fades over
// about a pixel on each side. A grey level reaches the key as GDI's dither of the grey brush.
#pragma once

#include <windows.h>

#include <vector>

#include "callback/include/myimage.h"
#include "libs/media/picture_view.h"
#include "plugins/effects/mattecut/matte_document.h"

namespace plugin::matte {

inline constexpr int kSamplesPerPixel = 8;

// The outline as a Bezier chain in pixels of a drawing `width` x `height` whose origin is `origin`: the
// first anchor, then three points a segment.
std::vector<POINT> OutlinePoints(const MatteShape& shape, POINT origin, int width, int height);
// Adds the outline to the DC's open path. False when it has fewer than two points.
bool AddOutline(HDC dc, const MatteShape& shape, POINT origin, int width, int height);
// Fills every shape in grey of its level, later ones over earlier ones. False when there are none.
bool FillShapes(HDC dc, const ShapeSet& set, int width, int height);

// The samples as GDI hands a monochrome bitmap over: rows from the top, the leftmost sample in a byte's top
// bit.
struct SampleRows {
    std::span<const uint8_t> bits;
    size_t stride = 0;  // bytes from one row to the next
};

// Keys the chosen rows of `picture` (row 0 at the bottom) from samples of 8 x its size, 1 for white.
void SoftMaskRows(const SampleRows& samples, const myimage& picture, media::RowSet rows);

// Keys the picture at `frame`, the even rows half a frame later when it is two fields. False, with the
// picture untouched, when the matte has no key frame or GDI fails.
bool RenderMatteMask(const MatteDocument& matte, int frame, bool fielded, const myimage& picture);

}  // namespace plugin::matte
