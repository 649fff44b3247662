// Mattes for the tests, made as the document's own operations make them.
#pragma once

#include "plugins/effects/mattecut/matte_document.h"
#include "plugins/effects/mattecut/matte_drawing.h"

namespace plugin::matte {

inline constexpr PixelScale kMonitor{400, 300};

// A closed polygon clicked at `frame`: the corners, then the first one again.
inline void DrawPolygon(MatteDocument& matte, int frame, std::vector<Vec2> corners) {
    for (const Vec2 corner : corners) AddPolygonNode(matte, frame, corner, kMonitor);
    AddPolygonNode(matte, frame, corners.front(), kMonitor);
}

inline std::vector<Vec2> Square(double from, double to) {
    return {{from, from}, {to, from}, {to, to}, {from, to}};
}

inline std::vector<Vec2> Box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

inline MatteDocument MatteWith(int frame, std::vector<Vec2> corners, uint8_t level = 0) {
    MatteDocument matte;
    DrawPolygon(matte, frame, std::move(corners));
    matte.keys.at(frame).shapes.back().level = level;
    return matte;
}

inline media::Bytes BlockOf(MatteDocument matte) {
    return WithBlockPrefix(matte.Save());
}

}  // namespace plugin::matte
