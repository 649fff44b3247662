// Warps a picture by asking, for each target pixel, where in the source it comes from.
#pragma once

#include "libs/media/picture_view.h"

namespace media {

// Pixel (x, y) covers x to x + 1 and y to y + 1, so its centre is at (x + 0.5, y + 0.5).
struct WarpPoint {
    double x = 0;
    double y = 0;
};

class PixelMapper {
public:
    // Fills `sources` with the source positions of the target points (0.5, y), (1.5, y) and so on. A position
    // that is not finite lies outside the source.
    virtual void MapRowInverse(double y, std::span<WarpPoint> sources) const = 0;

protected:
    ~PixelMapper() = default;
};

// Makes a PixelMapper of anything that can be called with a target point and gives its source position.
template <class MapInverse>
class InverseMapper final : public PixelMapper {
public:
    explicit InverseMapper(MapInverse map) : map_(map) {}

    void MapRowInverse(double y, std::span<WarpPoint> sources) const override {
        double x = 0.5;
        for (WarpPoint& source : sources) source = map_(WarpPoint{x++, y});
    }

private:
    MapInverse map_;
};

enum class WarpFilter {
    Nearest,   // hard edges
    Bilinear,  // smooth edges
    Area,      // smooth edges, and several samples where the picture shrinks
};

struct WarpJob {
    RowSet rows = RowSet::All;  // a field is made from the same field of the source
    WarpFilter filter = WarpFilter::Bilinear;
    bool sourceOpaque = false;  // the source's alpha bytes mean nothing
    uint32_t blank = 0;         // the transparent pixel, written wherever the source is not seen
    int (*aborted)() = nullptr;
};

// Writes every pixel of the job's rows. False when aborted. The pictures must not overlap.
bool WarpPicture(const PictureView& source, const PictureView& target, const PixelMapper& mapper,
                 const WarpJob& job);

}  // namespace media
