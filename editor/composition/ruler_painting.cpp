/*
 * Paints the time ruler in two layers: an opaque scale, then the marks that lie over it.
 * PaintRulerMarks needs a freshly painted scale beneath it, because the selection bar inverts the
 * pixels it finds and a second pass would undo the first. Both layers place things by the current
 * view, and the cursor's x and area are also offered separately for repainting just that strip.
 */
#include "editor/composition/ruler_painting.h"

#include <algorithm>

#include "editor/composition/item_window.h"
#include "editor/composition/time_view.h"
#include "editor/engine/playlists.h"
#include "editor/model/edit_state.h"
#include "editor/model/markers.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "editor/ui/skin.h"
#include "editor/ui/time_field.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// Shared by the cursor's head and PositionCursorArea, so that the area keeps covering what is
// painted.
constexpr int kCursorHalfWidth = 4;
constexpr int kFlagReach = 32;  // how far outside the ruler a marker can lie and still show

// Draws a box that narrows to a point at (x, y), with the number inside. Text 20 wide and 14 high
// at (100, 40) gives a box from 87 to 113, with its top at 24 and its lower corners at 37.
void DrawMarkerFlag(HDC dc, int x, int y, int number) {
    const std::string text = std::to_string(number);
    const SIZE size = win::TextSize(dc, text);
    const int left = x - size.cx / 2 - 3;
    const int right = x + size.cx / 2 + 3;
    const int top = y - size.cy - 2;
    const POINT corners[] = {{x, y}, {left, y - 3}, {left, top}, {right, top}, {right, y - 3}};
    const win::Selection brush(dc, InterfaceBrush(MarkerBackRGB));
    const win::Selection pen(dc, InterfacePen(ShadeColor(MarkerBackRGB, -0.12f)));
    Polygon(dc, corners, std::size(corners));
    win::DrawLabel(dc, text, {left, top, right + 1, y - 1}, TextColorOn(MarkerBackRGB),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintSelectionBar(HDC dc, SIZE size) {
    // Clamped to just outside the ruler, so an end that is far out of view still gives a small,
    // valid width.
    const auto pixelOf = [&](int ms) { return std::clamp<int>(TimeToPixel(ms), -1, size.cx); };
    // The selection may run backwards, hence the sorting. The braces matter: this form of minmax
    // returns values, while the two-argument form would return references to temporaries that are
    // gone after this line.
    const auto [left, right] = std::minmax({pixelOf(SelectionStart), pixelOf(SelectionEnd)});
    // Five pixels high, which leaves two free pixels above it, below the band's separator, and two
    // beneath it.
    PatBlt(dc, left, size.cy - 7, right - left, 5, DSTINVERT);
}

void PaintPositionCursor(HDC dc, SIZE size) {
    const int x = PositionCursorX();
    // The head points at the band's separator. With a height of 40 the tip is at 29, the shoulders
    // at 24 and the top at 21.
    const int tip = size.cy - kSelectionBandHeight - 1;
    const int shoulder = tip - kCursorHalfWidth - 1;
    const POINT head[] = {{x, tip},
                          {x - kCursorHalfWidth, shoulder},
                          {x - kCursorHalfWidth, shoulder - 3},
                          {x + kCursorHalfWidth, shoulder - 3},
                          {x + kCursorHalfWidth, shoulder}};
    const win::Selection brush(dc, InterfaceBrush(RedVUMeterRGB));
    const win::Selection pen(dc, InterfacePen(RedVUMeterRGB));
    Polygon(dc, head, std::size(head));
    win::FillSolid(dc, {x, 0, x + 1, size.cy}, RedVUMeterRGB);
}

}  // namespace

void PaintRulerScale(HDC dc, SIZE size) {
    const int bandTop = size.cy - kSelectionBandHeight;
    const COLORREF faint = BlendColor(TimelineFontRGB, TimelineTopBackRGB, 110);
    win::FillSolid(dc, {0, 0, size.cx, size.cy}, TimelineTopBackRGB);
    win::FillSolid(dc, {0, bandTop, size.cx, bandTop + 1}, faint);

    const win::Selection font(dc, InterfaceFont);
    // Low enough that the first step is never held back by a preceding label.
    int labelsEnd = INT_MIN;
    for (int x = 0, frame = TimeOrigin; frame <= TimeOrigin + VisibleFrames;
         x += PixelsPerStep, frame += FramesPerStep) {
        if (!DropFrameTimecode(frame, !GlobalisDropFrame, FramesPerStep, SecondsPerLabel(ZoomLevel)) ||
            x < labelsEnd) {
            win::FillSolid(dc, {x, bandTop - 2, x + 1, bandTop}, faint);
            continue;
        }
        const std::string label(media::Trim(FormatPosition(FramesToMs(frame))));
        const SIZE text = win::TextSize(dc, label);
        const RECT rect = win::MakeRect(x - text.cx / 2, 1, text.cx + 2, text.cy);
        // A label that the ruler's left end would cut in two reads as another time.
        if (rect.left >= 0) win::DrawLabel(dc, label, rect, TimelineFontRGB, DT_SINGLELINE);
        // The long tick is drawn even where the label was left out at the left end.
        win::FillSolid(dc, {x, bandTop - 6, x + 1, bandTop}, TimelineFontRGB);
        labelsEnd = x + text.cx / 2;
    }
}

void PaintRulerMarks(HDC dc, SIZE size) {
    const win::Selection font(dc, InterfaceFont);
    for (int i = 0; ShowMarkers && i < std::ssize(Markers); ++i) {
        const int x = TimeToPixel(Markers[i].Time);
        // Ending the loop here relies on the markers being in order of time. In a ruler 800 wide,
        // one at 820 is still drawn and one at 833 ends the loop.
        if (x > size.cx + kFlagReach) break;
        if (x > -kFlagReach) DrawMarkerFlag(dc, x, size.cy - kSelectionBandHeight - 1, i);
    }
    PaintSelectionBar(dc, size);
    DrawSegmentMarks(dc);
    // Painted last, so that the cursor's line stays visible over flags, bar and render marks.
    PaintPositionCursor(dc, size);
}

int PositionCursorX() {
    return std::clamp(TimeToPixel(FramesToMs(CursorFrame)), -kMaxPixel, kMaxPixel);
}

// Takes x as an argument, so it also serves for a place the cursor has just left. For x = 100 it
// spans 96 up to but not including 105, the nine columns of the head.
RECT PositionCursorArea(int x, SIZE size) {
    return {x - kCursorHalfWidth, 0, x + kCursorHalfWidth + 1, size.cy};
}

}  // namespace corvel
