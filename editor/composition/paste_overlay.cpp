/*
 * Lets the user place a paste by dragging striped marker windows, one per section, which share a
 * single time but have their own rows. CreatePasteWindow fills the shared target and gives one
 * marker the focus and the mouse capture, so that its window handles input for both. Dragging
 * updates the target and then repositions the windows. Enter or a click beside the markers
 * confirms, while Escape, Ctrl+C, a right click or a lost capture cancels. Both ways end in
 * CancelPaste, which clears the target and destroys the windows.
 */
#include "editor/composition/paste_overlay.h"

#include <array>

#include "editor/composition/composition_window.h"
#include "editor/composition/feedback.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_drag.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/model/clipboard.h"
#include "editor/model/edit_state.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"
#include "editor/ui/timers.h"

namespace corvel {
namespace {

constexpr int kMarkerWidth = 10;
constexpr int kStripePeriod = 11;
constexpr int kWhiteLines = 6;
constexpr UINT_PTR kStripeTimer = 1;
constexpr UINT kStripeTimerMs = 200;
// The character code that WM_CHAR carries for Ctrl+C.
constexpr WPARAM kControlC = 3;

// A null window means that the section shows no marker; its row is still handed on to the paste.
struct Marker {
    Section* section = nullptr;
    int row = kNoRow;
    HWND window = nullptr;
};

struct PasteTarget {
    int timeMs = 0;
    bool insert = false;
    std::array<Marker, 2> markers;  // video, audio
    // Points into the markers of this same object and is null when nothing is dragged. In a copy
    // it would still point into the original.
    Marker* dragged = nullptr;
};

PasteTarget target;

RECT RectOf(const Marker& marker) {
    return win::MakeRect(TimeToPixel(target.timeMs), marker.section->RowTop(marker.row), kMarkerWidth,
                         marker.section->rowHeight);
}

void PlaceMarkers() {
    for (const Marker& marker : target.markers) {
        if (!marker.window) continue;
        const RECT rect = RectOf(marker);
        SetWindowPos(marker.window, HWND_TOP, rect.left, rect.top, win::Width(rect), win::Height(rect),
                     SWP_NOACTIVATE);
    }
}

void Confirm() {
    // Copied first because CancelPaste resets the target. The markers are gone before the
    // clipboard is pasted.
    const PasteTarget chosen = target;
    CancelPaste();
    // The audio row comes before the video row here, the reverse of their order in the array.
    PasteClipboard(chosen.timeMs, chosen.markers[1].row, chosen.markers[0].row, chosen.insert);
    UpdateItemWindows();
    RedrawSections();
}

// One of the markers holds the mouse and the keyboard for both.
class PasteMarker final : public win::Window {
    LRESULT OnMessage(const win::Message& message) override {
        if (message.id != WM_KEYDOWN && message.id != WM_CHAR) return Window::OnMessage(message);
        if (message.wParam == VK_RETURN) Confirm();
        if (message.wParam == VK_ESCAPE || message.wParam == kControlC) CancelPaste();
        return 0;
    }

    void OnPaint(HDC paint, const RECT&) override {
        const RECT client = win::ClientRect(Hwnd());
        const win::BufferedDc dc(paint, client);
        // Each line rises to the right across the marker's width, so the loop runs that far past
        // the bottom to fill the lower right corner.
        for (int y = 0; y <= client.bottom + kMarkerWidth; ++y) {
            const bool white = (y + phase_) % kStripePeriod < kWhiteLines;
            const win::Selection pen(dc, GetStockObject(white ? WHITE_PEN : BLACK_PEN));
            win::DrawLine(dc, {0, y}, {kMarkerWidth, y - kMarkerWidth});
        }
    }

    void OnTimer(UINT_PTR id) override {
        if (id == kStripeTimer) {
            phase_ = (phase_ + 1) % kStripePeriod;
            Invalidate(Hwnd());
        } else if (target.dragged) {
            Section* section = target.dragged->section;
            AutoScroll(section->window, PointerIn(section->window), section);
            // Scrolling changes the time and row under a pointer that has not moved, so the drag
            // is worked out again.
            DragTo(PointerIn(section->window));
        }
    }

    void OnLeftButtonDown(POINT point, UINT) override {
        // With the capture, this window also receives clicks on the other marker and elsewhere, so
        // both rectangles are tested in the coordinates of their own sections.
        for (Marker& marker : target.markers) {
            const RECT rect = marker.window ? RectOf(marker) : RECT{};
            if (marker.window && PtInRect(&rect, InSection(marker, point))) target.dragged = &marker;
        }
        if (!target.dragged) return Confirm();
        if (PreviewWhileDragItem) PreviewComposition(target.timeMs);
    }

    void OnMouseMove(POINT point, UINT) override {
        if (target.dragged) DragTo(InSection(*target.dragged, point));
    }

    void OnLeftButtonUp(POINT, UINT) override {
        target.dragged = nullptr;
        StopAutoScroll();
    }

    void OnRightButtonDown(POINT, UINT) override { CancelPaste(); }
    void OnCaptureLost() override { CancelPaste(); }

    POINT InSection(const Marker& marker, POINT point) const {
        MapWindowPoints(Hwnd(), marker.section->window, &point, 1);
        return point;
    }

    void DragTo(POINT point) const {
        Marker& marker = *target.dragged;
        // Only the dragged marker changes its row, while the time below belongs to both, so they
        // move sideways together.
        marker.row = marker.section->RowAt(point.y);
        target.timeMs = SnapStart(TickTimeAt(point.x), MoveSnapReachMs(IsKeyDown('S')), !SingleItemEdit);
        // Moves within the same frame skip the cursor and the preview.
        if (MsToFrames(target.timeMs) != CursorFrame) {
            DrawPositionCursor(target.timeMs);
            if (PreviewWhileDragItem) PreviewComposition(target.timeMs);
        }
        PlaceMarkers();
        WatchForAutoScroll(Hwnd(), marker.section->window, point, true);
    }

    int phase_ = 0;
};

}  // namespace

const WNDPROC PasteMarkerProc = win::Window::Procedure<PasteMarker>;

void CreatePasteWindow(int timeMs, int videoRow, int audioRow, bool insert) {
    // Earlier markers must go before the target is overwritten, or their window handles would be
    // lost.
    CancelPaste();
    target = {SnapToFrame(timeMs), insert, {{{&VideoSection(), videoRow}, {&AudioSection(), audioRow}}}};
    HWND holder = nullptr;
    for (Marker& marker : target.markers) {
        if (!marker.section->IsShown() || marker.row >= kNoRow) continue;
        marker.window =
            win::CreateChild(marker.section->window, kPasteClass, 0, WS_CLIPSIBLINGS, RectOf(marker));
        if (marker.window) StartTimer(marker.window, kStripeTimer, kStripeTimerMs);
        // The first window created becomes the holder: video if it is shown, else audio.
        if (!holder) holder = marker.window;
    }
    if (!holder) return;
    // The windows already have their positions; this raises them above their siblings.
    PlaceMarkers();
    SetFocus(holder);
    SetCapture(holder);
    SetCursor(LoadCursorA(nullptr, IDC_CROSS));
}

void CancelPaste() {
    // The target is emptied before any window is touched. ReleaseCapture makes the holder report
    // the lost capture, which calls CancelPaste again, and that inner call then finds no windows.
    for (const Marker& marker : std::exchange(target, {}).markers) {
        if (!marker.window) continue;
        StopAutoScroll();
        if (GetCapture() == marker.window) ReleaseCapture();
        if (GetFocus() == marker.window) SetFocus(CompositionWindow);
        DestroyWindow(marker.window);
    }
}

}  // namespace corvel
