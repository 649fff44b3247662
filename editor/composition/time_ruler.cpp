/*
 * Runs the ruler window and keeps the position, the selection and the visible stretch of time in
 * step with it. The window turns a left press into a gesture: in the band at the bottom a
 * SelectionDrag, elsewhere a PositionDrag. Both convert pixels to time with the step grid of
 * time_view, so RulerWidth, ZoomLevel and TimeOrigin must be up to date, and SetZoomLevel must
 * have run, before anything is drawn or hit-tested. The scale is cached in a bitmap until
 * DrawTimeRuler drops it, while the marks are painted over it each time.
 */
#include "editor/composition/time_ruler.h"

#include <algorithm>
#include <utility>

#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/cursor_picture.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/feedback.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/resource.h"
#include "editor/composition/ruler_painting.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/engine/playback.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/markers.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

constexpr int kNoMarker = -1;
// Reach for grabbing an edge or a marker, in ruler steps: with FramesPerStep at 5 it is 10 frames
// to either side, so the reach in pixels stays about the same at any zoom.
constexpr int kGrabSteps = 2;

SIZE RulerSize() {
    const RECT client = win::ClientRect(TimeRulerWindow);
    return {client.right, client.bottom};
}

bool IsInBand(POINT point) {
    return point.y >= RulerSize().cy - kSelectionBandHeight;
}

bool IsNear(POINT point, int timeMs) {
    return std::abs(SnapToRulerTick(point.x).frame - MsToFrames(timeMs)) <= kGrabSteps * FramesPerStep;
}

// Markers answer only below the middle of the area above the band: in a ruler 40 pixels high with
// a band of 10, y must exceed 15. The band itself is not excluded here, so callers test IsInBand
// first.
int MarkerAt(POINT point) {
    if (!ShowMarkers || point.y <= (RulerSize().cy - kSelectionBandHeight) / 2) return kNoMarker;
    const int frame = SnapToRulerTick(point.x).frame;
    const int reach = kGrabSteps * FramesPerStep;
    return NearestMarkerInRange(Markers, FramesToMs(frame - reach), FramesToMs(frame + reach));
}

// Keeps one end of the selection at anchorMs_ and puts the other under the pointer. Since Move
// sorts the two, the pointer may cross the anchor.
class SelectionDrag final : public Gesture {
public:
    // With `extend` the nearer edge of the selection follows the pointer and the other stays.
    SelectionDrag(POINT press, bool extend) : anchorMs_(TickTimeAt(press.x)) {
        if (!extend) return;
        // The edge farther from the press becomes the anchor. With a selection from 1000 to 5000
        // ms and a press at 2000, the distances are 1000 and 3000, so 5000 stays and the start
        // moves. At equal distance the end moves.
        const bool nearStart = std::abs(SelectionStart - anchorMs_) < std::abs(SelectionEnd - anchorMs_);
        anchorMs_ = nearStart ? SelectionEnd : SelectionStart;
    }

    void Move(POINT point) override {
        const int timeMs = TickTimeAt(point.x);
        SelectionStart = std::min(anchorMs_, timeMs);
        // With the pointer on the anchor the selection gets the length of one step, so it never
        // becomes empty.
        SelectionEnd = timeMs != anchorMs_ ? std::max(anchorMs_, timeMs)
                                           : FramesToMs(MsToFrames(timeMs) + FramesPerStep);
        InvalidateTimeRuler();
    }

    void Release(POINT point) override {
        Move(point);
        // The final Move comes first, so that the zoom applies to the selection as it was let go.
        if (IsKeyDown(VK_CONTROL)) PostCommand(IDM_ZOOM_TO_SELECTION);
    }

private:
    int anchorMs_;
};

// Scrubs, and carries a grabbed marker along. A marker that is let go above or below the ruler is removed.
class PositionDrag final : public Gesture {
public:
    explicit PositionDrag(POINT press) : marker_(MarkerAt(press)), pressX_(SnapToRulerTick(press.x).x) {
        if (marker_ != kNoMarker) ShowStatusHelp(Help::MarkerNotes, Markers[marker_].Text);
    }

    void Move(POINT point) override {
        const RulerTick tick = SnapToRulerTick(point.x);
        // The first call shows its frame even if CursorFrame is already there, so a click on the
        // current position still previews it.
        const bool first = !std::exchange(begun_, true);
        if (marker_ != kNoMarker) Carry(tick, point.y < 0 || point.y >= RulerSize().cy);
        DrawSectionGuides(tick.x);
        if (first || tick.frame != CursorFrame) Show(FramesToMs(tick.frame));
    }

    void Finish() override {
        RemoveSectionGuides();
        // Puts a marker that Carry parked at kOpenEnd back to the last time it was dragged to.
        if (outside_) marker_ = MoveMarker(Markers, marker_, markerMs_);
        InvalidateTimeRuler();
    }

    void Release(POINT point) override {
        if (outside_) RemoveMarker(Markers, marker_);
        Show(TickTimeAt(point.x));
    }

private:
    void Carry(RulerTick tick, bool outside) {
        // A mere click must leave the marker on its frame, which need not be a tick.
        moved_ = moved_ || outside || tick.x != pressX_;
        if (!moved_) return;
        outside_ = outside;
        markerMs_ = FramesToMs(tick.frame);
        // Outside the ruler the marker is parked at kOpenEnd instead of being removed, so that it
        // returns when the pointer does. The result is stored because marker_ is used as an index
        // into Markers again.
        marker_ = MoveMarker(Markers, marker_, outside ? kOpenEnd : markerMs_);
        InvalidateTimeRuler();
    }

    static void Show(int timeMs) {
        DrawPositionCursor(timeMs);
        ShowPositionOnFloater(timeMs);
        // Holding Shift skips the preview only; the cursor and the floater still follow the
        // pointer.
        if (!IsKeyDown(VK_SHIFT)) PreviewComposition(timeMs);
    }

    int marker_;
    int markerMs_ = 0;
    const int pressX_;
    bool begun_ = false;
    bool moved_ = false;
    bool outside_ = false;
};

class RulerWindow final : public win::Window {
public:
    void DropScale() { scale_ = {}; }

    // Invalidates the strip the cursor leaves and the one it enters. cursorX_ is updated last,
    // since it is the only record of the old place.
    void MoveCursor() {
        for (const int x : {cursorX_, PositionCursorX()}) {
            const RECT area = PositionCursorArea(x, RulerSize());
            InvalidateRect(Hwnd(), &area, FALSE);
        }
        cursorX_ = PositionCursorX();
    }

private:
    LRESULT OnMessage(const win::Message& message) override {
        // A running gesture gets each message first, and what it takes never reaches the handlers
        // below.
        if (RouteToGesture(Hwnd(), message)) return 0;
        // Reports the background as erased, which avoids flicker: OnPaint covers the whole client
        // area with the scale.
        return message.id == WM_ERASEBKGND ? 1 : Window::OnMessage(message);
    }

    void OnDestroy() override { TimeRulerWindow = nullptr; }

    void OnSize(int width, int) override {
        // RulerWidth has to be set first, because SetZoomLevel derives VisibleFrames from it.
        // DrawTimeRuler then drops the bitmap, which still has the old size.
        RulerWidth = width;
        SetZoomLevel(ZoomLevel);
        DrawTimeRuler();
    }

    void OnPaint(HDC target, const RECT& dirty) override {
        const SIZE size = RulerSize();
        if (!scale_) {
            scale_ = win::DibSection(size.cx, size.cy);
            PaintRulerScale(win::BitmapDc(scale_.Get()), size);
        }
        const win::BufferedDc dc(target, dirty);
        BitBlt(dc, 0, 0, size.cx, size.cy, win::BitmapDc(scale_.Get()), 0, 0, SRCCOPY);
        PaintRulerMarks(dc, size);
        // Scrolling or zooming shifts the cursor's pixel without a call to MoveCursor. This
        // catches it up and may cause one more paint, which then finds both values equal.
        if (cursorX_ != PositionCursorX()) MoveCursor();
    }

    void OnMouseMove(POINT point, UINT) override {
        // The start is tested first and wins when both edges are within reach.
        if (IsInBand(point) && IsNear(point, SelectionStart)) {
            SetCursor(AppCursor(Cursor::MoveRight));
        } else if (IsInBand(point) && IsNear(point, SelectionEnd)) {
            SetCursor(AppCursor(Cursor::MoveLeft));
        } else {
            SetArrowCursor();
        }
        ShowStatusHelp(Help::Ruler);
    }

    void OnLeftButtonDown(POINT point, UINT keys) override {
        StopPlayback();
        ClearBinSelection();
        std::shared_ptr<Gesture> drag;
        if (IsInBand(point)) {
            const bool extend =
                (keys & MK_SHIFT) || IsNear(point, SelectionStart) || IsNear(point, SelectionEnd);
            drag = std::make_shared<SelectionDrag>(point, extend);
        } else {
            drag = std::make_shared<PositionDrag>(point);
        }
        BeginGesture(Hwnd(), drag, {.scrollsTime = true});
        // The press counts as the first move, so a plain click already sets the position or starts
        // a selection.
        drag->Move(point);
    }

    void OnDoubleClick(POINT point, UINT keys) override { OnRightButtonDown(point, keys); }

    void OnRightButtonDown(POINT point, UINT keys) override {
        SetFocus(Hwnd());
        if (IsInBand(point)) {
            SendCommand(IDM_CHANGE_SELECTION);
        } else if (const int marker = MarkerAt(point); marker != kNoMarker) {
            ModifyMarker(MainWindow, marker);
        } else if (keys & MK_CONTROL) {
            VideoInSMPTE = !VideoInSMPTE;
            DrawTimeRuler();
            RefreshFloaterPage(CurrentItem);
        } else {
            SendCommand(IDM_TIMELINE_PREFERENCES);
        }
    }

    win::DibSection scale_;  // empty while it is out of date
    int cursorX_ = 0;        // where the cursor is, or is about to be, on the screen
};

RulerWindow* Ruler() {
    return win::Window::From<RulerWindow>(TimeRulerWindow);
}

// Scales the thumb to a frame and rounds down to a whole step. Thumb 5000 of 10000 with endFrame
// 303 gives 151.5, rounded to 152, and 150 at 10 frames per step. In an empty composition endFrame
// - 1 is -1, which the outer max turns into 0.
int OriginAtThumb(int thumb, int endFrame) {
    const int frame = RoundHalfAway(static_cast<double>(thumb) / kScrollRange * endFrame);
    return std::max(0, std::min(frame / FramesPerStep * FramesPerStep, endFrame - 1));
}

}  // namespace

const WNDPROC TimeRulerProc = win::Window::Procedure<RulerWindow>;

void DrawTimeRuler() {
    if (RulerWindow* ruler = Ruler()) ruler->DropScale();
    InvalidateTimeRuler();
    DrawPositionTimecode(FramesToMs(CursorFrame));
}

void InvalidateTimeRuler() {
    Invalidate(TimeRulerWindow);
}

void DrawPositionCursor(int ms) {
    const int frame = MsToFrames(std::max(ms, 0));
    // The picture is asked for only when the frame changes, while the ruler and timecode are
    // refreshed on each call.
    if (std::exchange(CursorFrame, frame) != frame) ShowCursorPictureSoon(CursorChange::Moved);
    if (RulerWindow* ruler = Ruler()) ruler->MoveCursor();
    DrawPositionTimecode(FramesToMs(CursorFrame));
}

void RefreshTimeView() {
    // Comes first, because the scroll bar, ruler and item windows are laid out from the grid it
    // computes.
    SetZoomLevel(ZoomLevel);
    SyncTimeScrollBar();
    DrawTimeRuler();
    UpdateItemWindows();
}

void RevealFrame(int frame) {
    if (frame >= TimeOrigin && frame <= TimeOrigin + FramesAcrossRuler()) return;
    CenterViewOn(frame);
    RefreshTimeView();
}

bool ScrollTimeView(int code, int thumb) {
    // Pictures are held back only while the thumb is being dragged; the next call with any other
    // code releases them.
    SuspendPictures(code == SB_THUMBTRACK);
    const int endFrame = CompositionEndFrame();
    int origin = ScrolledOrigin(code, endFrame);
    if (code == SB_THUMBTRACK) origin = OriginAtThumb(thumb, endFrame);
    // Overrides the requested scroll: a view that starts beyond the end, as after items were
    // deleted, is first brought back to the end.
    if (TimeOrigin > endFrame) origin = endFrame;
    return std::exchange(TimeOrigin, origin) != origin;
}

void SyncTimeScrollBar() {
    const HWND bar = GetDlgItem(CompositionWindow, IDC_TIME_SCROLL);
    const int endFrame = CompositionEndFrame();
    // Computed in 64 bits, since 10000 times an origin of 300000 frames exceeds an int. An origin
    // of 300 in 1200 frames gives 2500.
    const int64_t position =
        endFrame > 0 ? int64_t{kScrollRange} * std::min(TimeOrigin, endFrame) / endFrame : 0;
    if (bar) SetScrollPos(bar, SB_CTL, static_cast<int>(position), TRUE);
}

}  // namespace corvel
