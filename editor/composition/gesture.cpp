/*
 * Runs one mouse gesture at a time, from BeginGesture until the button is released, the capture is
 * lost or EndGesture is called. RouteToGesture feeds it the window's mouse and timer messages; the
 * timer keeps it moving while the pointer rests outside the window. Code called on the way can end
 * the gesture, so `running` is tested again before a step, and copied where the object must
 * outlive the end.
 */
#include "editor/composition/gesture.h"

#include <algorithm>

#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/ui/timers.h"

namespace corvel {
namespace {

constexpr UINT kAutoScrollPeriodMs = 200;

std::shared_ptr<Gesture> running;
HWND gestureWindow = nullptr;
GestureOptions gestureOptions;
HWND autoScrolling = nullptr;  // the window whose timer runs

void Step(POINT point) {
    // A message box inside the step ends the gesture; the copy keeps it alive until the step returns.
    const std::shared_ptr<Gesture> gesture = running;
    const HWND frame = GetParent(gestureWindow);
    gesture->Move(point);
    // Paint messages wait behind mouse messages, so a quick hand would otherwise see nothing move.
    RedrawWindow(frame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

void BeginGesture(HWND window, std::shared_ptr<Gesture> gesture, const GestureOptions& options) {
    EndGesture();
    SetCapture(window);
    // Set after SetCapture, which sends WM_CAPTURECHANGED to a window that loses the capture; with
    // `running` already set, that message could end the new gesture.
    running = std::move(gesture);
    gestureWindow = window;
    gestureOptions = options;
}

void EndGesture() {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED, which leads back here; the
    // second call then finds nothing to end.
    const std::shared_ptr<Gesture> gesture = std::exchange(running, nullptr);
    if (!gesture) return;
    StopAutoScroll();
    if (GetCapture() == gestureWindow) ReleaseCapture();
    gesture->Finish();
}

bool RouteToGesture(HWND window, const win::Message& message) {
    if (!running || window != gestureWindow) return false;
    const UINT release = gestureOptions.rightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
    if (message.id == release) {
        // EndGesture lets go of the gesture, but Release still has to run on it after Finish.
        const std::shared_ptr<Gesture> gesture = running;
        EndGesture();
        gesture->Release(message.Point());
    } else if (message.id == WM_MOUSEMOVE) {
        if (gestureOptions.scrollsTime) {
            WatchForAutoScroll(window, window, message.Point(), gestureOptions.scrollsRows != nullptr);
        }
        if (running) Step(message.Point());
    } else if (message.id == WM_TIMER && message.wParam == kAutoScrollTimer) {
        const POINT point = PointerIn(window);
        AutoScroll(window, point, gestureOptions.scrollsRows);
        if (running) Step(point);
    } else if (message.id == WM_CAPTURECHANGED) {
        EndGesture();
    } else {
        // Other mouse messages are swallowed while a gesture runs; anything else is left to the
        // caller.
        return message.id >= WM_MOUSEFIRST && message.id <= WM_MOUSELAST;
    }
    return true;
}

void WatchForAutoScroll(HWND timerWindow, HWND area, POINT point, bool rowsToo) {
    const RECT client = win::ClientRect(area);
    // Without row scrolling y is taken as 0, so leaving by the top or bottom edge starts no timer.
    if (PtInRect(&client, {point.x, rowsToo ? point.y : 0})) {
        StopAutoScroll();
    } else if (autoScrolling != timerWindow) {
        // Set first, so that a user who gives up on the timer is not asked again at every move.
        autoScrolling = timerWindow;
        StartTimer(timerWindow, kAutoScrollTimer, kAutoScrollPeriodMs);
    }
}

void StopAutoScroll() {
    if (autoScrolling) KillTimer(std::exchange(autoScrolling, nullptr), kAutoScrollTimer);
}

void AutoScroll(HWND area, POINT point, Section* section) {
    const RECT client = win::ClientRect(area);
    if (section && (point.y < 0 || point.y >= client.bottom) &&
        ScrollRows(*section, point.y < 0 ? SB_LINEUP : SB_LINEDOWN)) {
        RefreshRows(*section);
    }

    // Scrolling speeds up with distance: at 10 pixels and 5 frames a step, 35 pixels give 15
    // frames, and 4 pixels still give 5.
    const auto framesFor = [](int pixels) { return std::max(1, pixels / PixelsPerStep) * FramesPerStep; };
    const int before = TimeOrigin;
    if (point.x < 0) {
        TimeOrigin = std::max(0, TimeOrigin - framesFor(-point.x));
    } else if (point.x >= client.right) {
        // A view that already begins beyond the end stays there instead of jumping back.
        const int limit = std::max(CompositionEndFrame(), TimeOrigin);
        TimeOrigin = std::min(TimeOrigin + framesFor(point.x - client.right), limit);
    }
    if (TimeOrigin != before) RefreshTimeView();
}

POINT PointerIn(HWND window) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    return point;
}

void SetArrowCursor() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace corvel
