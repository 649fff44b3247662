// Where a monitor's picture lies in its window: pan and zoom, without any window.
#pragma once

namespace corvel {

struct Extent {
    int width = 0;
    int height = 0;

    bool operator==(const Extent&) const = default;
};

// One direction of the view, in client pixels.
struct ViewAxis {
    float pan = 0;   // the picture's first edge divided by its displayed length
    int frame = 0;   // the frame's own length
    int client = 0;  // the window's length
};

// A point of the window and the point of the picture that stays under it while the zoom changes.
struct ZoomAnchor {
    int position[2] = {};
    double fraction[2] = {};
};

class PictureView {
public:
    enum Direction { kHorizontal, kVertical };
    static constexpr int kMinZoom = 10;

    ViewAxis axes[2];
    int zoom = 0;  // the displayed width

    bool HasFrame() const { return axes[kHorizontal].frame > 0 && axes[kVertical].frame > 0; }
    bool SetFrameSize(Extent size);  // true when it changed
    void SetClientSize(Extent size);
    Extent ClientSize() const { return {axes[kHorizontal].client, axes[kVertical].client}; }

    int Length(Direction direction) const;
    int Edge(Direction direction) const;
    // The picture may leave the window on either side, and no further.
    void MoveEdgeTo(Direction direction, int edge);
    void PullIntoReach();

    ZoomAnchor AnchorAt(int x, int y) const;
    ZoomAnchor CentreAnchor() const;
    void ZoomAbout(const ZoomAnchor& anchor, int newZoom);
    void ZoomToFit();
    int ZoomedIn() const;
    int ZoomedOut() const;

private:
    double ExactLength(Direction direction) const;
};

}  // namespace corvel
