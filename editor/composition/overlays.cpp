/*
 * Keeps one rectangle per section and kind of mark, and paints the marks on request. ShowOverlay
 * stores a rectangle and invalidates its old and new places; the windows there then call
 * PaintOverlays while painting themselves. Nothing is drawn outside painting, so the stored
 * rectangles are the only state.
 */
#include "editor/composition/overlays.h"

#include "editor/composition/sections.h"
#include "editor/composition/time_view.h"
#include "editor/settings/scheme.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

RECT& AreaOf(const Section& section, Overlay overlay) {
    // Static storage starts zeroed, so every mark begins as empty, that is, hidden.
    static RECT areas[2][3];
    return areas[section.video][static_cast<int>(overlay)];
}

void PaintVeil(HDC dc, const RECT& rect, BYTE opacity) {
    RECT clip{};
    RECT visible{};
    GetClipBox(dc, &clip);
    if (!IntersectRect(&visible, &rect, &clip)) return;
    const win::DibSection pixel(1, 1);
    const win::BitmapDc source(pixel.Get());
    // One pixel of the colour is enough, as the blend stretches it over the visible part.
    SetPixelV(source, 0, 0, ActiveDotsRGB);
    GdiAlphaBlend(dc, visible.left, visible.top, win::Width(visible), win::Height(visible), source, 0, 0, 1,
                  1, {.BlendOp = AC_SRC_OVER, .SourceConstantAlpha = opacity});
    // Frames the whole rectangle, not the clipped part, or partial repaints would leave borders
    // inside the mark.
    win::FrameSolid(dc, rect, ActiveDotsRGB);
}

}  // namespace

void ShowOverlay(const Section& section, Overlay overlay, const RECT& rect) {
    RECT& area = AreaOf(section, overlay);
    if (EqualRect(&area, &rect)) return;
    // The old place is invalidated too, or the mark would remain there.
    RepaintArea(section, std::exchange(area, rect));
    RepaintArea(section, rect);
}

void DrawSectionGuides(int x) {
    for (const Section* section : {&VideoSection(), &AudioSection()}) {
        ShowOverlay(*section, Overlay::Guide, {x, 0, x + 1, kMaxPixel});
    }
}

void RemoveSectionGuides() {
    for (const Section* section : {&VideoSection(), &AudioSection()})
        ShowOverlay(*section, Overlay::Guide, {});
}

void PaintOverlays(HDC dc, const Section& section, POINT origin) {
    for (const Overlay overlay : {Overlay::Ghost, Overlay::Band, Overlay::Guide}) {
        RECT rect = AreaOf(section, overlay);
        if (IsRectEmpty(&rect)) continue;
        // From section to window coordinates: a guide at 300 is drawn at 50 in a window that
        // starts at 250.
        OffsetRect(&rect, -origin.x, -origin.y);
        if (overlay == Overlay::Guide) {
            win::FillSolid(dc, rect, ActiveDotsRGB);
        } else {
            PaintVeil(dc, rect, overlay == Overlay::Ghost ? 110 : 40);
        }
    }
}

void RepaintArea(const Section& section, const RECT& area) {
    if (!section.window || IsRectEmpty(&area)) return;
    // Item windows paint their own share of a mark, so they must be invalidated too.
    RedrawWindow(section.window, &area, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

}  // namespace corvel
