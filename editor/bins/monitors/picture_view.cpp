/*
 * Works out where a picture lies in a window. The zoom is the drawn width in pixels, and each
 * axis's pan is the picture's edge as a fraction of its drawn length; lengths and edges are
 * derived from these when needed. Nothing here locks, so callers guard a shared view themselves.
 */
#include "editor/bins/monitors/picture_view.h"

#include <algorithm>
#include <cmath>

namespace corvel {
namespace {

constexpr PictureView::Direction kDirections[] = {PictureView::kHorizontal, PictureView::kVertical};

// Beyond this GDI's coordinates overflow.
constexpr int kMaxPixels = 1 << 22;

// Pans and zooms come from the settings file, so any value may turn up.
int ToPixels(double value) {
    // Clamping lets NaN through, and converting that to int is undefined.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::floor(std::clamp<double>(value, -kMaxPixels, kMaxPixels) + 0.5));
}

}  // namespace

bool PictureView::SetFrameSize(Extent size) {
    if (size == Extent{axes[kHorizontal].frame, axes[kVertical].frame}) return false;
    axes[kHorizontal].frame = size.width;
    axes[kVertical].frame = size.height;
    return true;
}

void PictureView::SetClientSize(Extent size) {
    axes[kHorizontal].client = size.width;
    axes[kVertical].client = size.height;
}

double PictureView::ExactLength(Direction direction) const {
    if (!HasFrame()) return 0;
    // Both axes scale by the frame's width: 720 by 576 at zoom 360 is 288 high.
    return static_cast<double>(axes[direction].frame) * std::max(zoom, kMinZoom) / axes[kHorizontal].frame;
}

int PictureView::Length(Direction direction) const {
    return ToPixels(ExactLength(direction));
}

int PictureView::Edge(Direction direction) const {
    return ToPixels(ExactLength(direction) * axes[direction].pan);
}

void PictureView::MoveEdgeTo(Direction direction, int edge) {
    const double length = ExactLength(direction);
    // At either limit the picture is just out of sight.
    edge = std::clamp(edge, -Length(direction), axes[direction].client);
    axes[direction].pan = length > 0 ? static_cast<float>(edge / length) : 0;
}

void PictureView::PullIntoReach() {
    for (const Direction direction : kDirections) {
        const int edge = Edge(direction);
        // An edge within reach keeps its pan, free of new rounding.
        if (edge > axes[direction].client || edge < -Length(direction)) MoveEdgeTo(direction, edge);
    }
}

ZoomAnchor PictureView::AnchorAt(int x, int y) const {
    ZoomAnchor anchor{.position = {x, y}};
    for (const Direction direction : kDirections) {
        double& fraction = anchor.fraction[direction];
        // Needs a frame, or the length is 0.
        fraction = (anchor.position[direction] - Edge(direction)) / ExactLength(direction);
        if (fraction >= 0 && fraction <= 1) continue;
        // A point beside the picture is replaced by the picture's middle.
        fraction = 0.5;
        anchor.position[direction] = Length(direction) / 2 + Edge(direction);
    }
    return anchor;
}

ZoomAnchor PictureView::CentreAnchor() const {
    return AnchorAt(axes[kHorizontal].client / 2, axes[kVertical].client / 2);
}

void PictureView::ZoomAbout(const ZoomAnchor& anchor, int newZoom) {
    if (!HasFrame()) return;
    zoom = std::clamp(newZoom, kMinZoom, kMaxPixels);
    for (const Direction direction : kDirections) {
        const double length = ExactLength(direction);
        // For an anchor at 400 with fraction 0.25, a length of 1200 puts the edge at 100.
        const int edge = anchor.position[direction] - ToPixels(length * anchor.fraction[direction]);
        axes[direction].pan = static_cast<float>(edge / length);
    }
}

void PictureView::ZoomToFit() {
    if (!HasFrame()) return;
    const auto& [across, down] = axes;
    // The width at which the height just fits: 720 by 576 in a client area 480 high gives 600. The
    // wide type prevents overflow.
    const long long byHeight = static_cast<long long>(across.frame) * down.client / down.frame;
    ZoomAbout({.position = {across.client / 2, down.client / 2}, .fraction = {0.5, 0.5}},
              static_cast<int>(std::min<long long>(across.client, byHeight)));
}

int PictureView::ZoomedIn() const {
    // Clamping first keeps the multiplication within int.
    return std::clamp(zoom, kMinZoom, kMaxPixels) * 4 / 3;
}

int PictureView::ZoomedOut() const {
    return std::clamp(zoom, kMinZoom, kMaxPixels) * 3 / 4;
}

}  // namespace corvel
