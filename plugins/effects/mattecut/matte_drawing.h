// The drawing gestures as changes of the matte, apart from the monitor they come from.
#pragma once

#include <span>

#include "plugins/effects/mattecut/matte_document.h"

namespace plugin::matte {

// The shape being drawn in a key frame, if any.
MatteShape* OpenShape(ShapeSet& set);
// Closes it and puts it into every other key frame.
void CloseShape(ShapeSet& set, MatteShape& shape, MatteDocument& matte);
// Closes the shape being drawn at `frame`, as a click on its first node would. False when there is none.
bool CloseOpenShape(MatteDocument& matte, int frame, const PixelScale& scale);
// A polygon click; true when it closed the shape. Where no key frame stands, one is made first.
bool AddPolygonNode(MatteDocument& matte, int frame, Vec2 point, const PixelScale& scale);
// A finished freehand stroke, fitted; a stroke that fits no curve adds nothing.
void AddStroke(MatteDocument& matte, int frame, std::span<const Vec2> stroke, bool closed,
               const PixelScale& scale);

}  // namespace plugin::matte
