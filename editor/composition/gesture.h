// A mouse drag in one of the timeline's windows, from the press to the release. One runs at a time.
#pragma once

#include <memory>

#include "libs/win/window.h"

namespace corvel {

struct Section;

inline constexpr UINT_PTR kAutoScrollTimer = 2;

// Points are in the client coordinates of the window that the gesture was begun in.
class Gesture : win::Pinned {
public:
    virtual ~Gesture() = default;

    virtual void Move(POINT point) = 0;
    // The button came up. Not called when the gesture is cut short.
    virtual void Release(POINT) {}
    // Called exactly once, however the gesture ends, and before Release.
    virtual void Finish() {}
};

struct GestureOptions {
    bool rightButton = false;
    bool scrollsTime = false;        // while the pointer is left or right of the window
    Section* scrollsRows = nullptr;  // while it is above or below
};

// Captures the mouse for the window, whose procedure passes its messages through RouteToGesture.
void BeginGesture(HWND window, std::shared_ptr<Gesture> gesture, const GestureOptions& options = {});
bool RouteToGesture(HWND window, const win::Message& message);
void EndGesture();

// Runs kAutoScrollTimer while the point lies outside the section or ruler, and stops it inside.
void WatchForAutoScroll(HWND timerWindow, HWND area, POINT point, bool rowsToo);
void StopAutoScroll();

// One tick of it: scrolls the time, and the section's rows if one is given, towards the point.
void AutoScroll(HWND area, POINT point, Section* section);

// Where the pointer is now.
POINT PointerIn(HWND window);

void SetArrowCursor();

}  // namespace corvel
