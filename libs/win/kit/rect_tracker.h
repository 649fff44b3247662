// A rectangle that the user moves and sizes with the mouse: eight handles and the middle.
#pragma once

#include "libs/win/window.h"

namespace kit {

class RectTracker {
public:
    enum Style : UINT {
        kSolidLine = 1,
        kDottedLine = 2,
        kHatchedBorder = 4,
        kResizeInside = 8,
        kResizeOutside = 16,
        kHatchInside = 32,
    };
    // Handle numbers: the corners clockwise from the top left, then the sides clockwise from the top.
    enum Hit : int {
        kNothing = -1,
        kTopLeft = 0,
        kTopRight = 1,
        kBottomRight = 2,
        kBottomLeft = 3,
        kTop = 4,
        kRight = 5,
        kBottom = 6,
        kLeft = 7,
        kMiddle = 8,
    };

    RectTracker() = default;
    RectTracker(const RECT& rect, UINT style) : rect_(rect), style_(style) {}
    virtual ~RectTracker() = default;

    RECT rect_{};
    UINT style_ = 0;
    int handleSize_ = 6;
    // Smaller drags than this, in pixels, leave the rectangle where it was.
    SIZE minimumTrack_{4, 4};

    // The rectangle with the handles that stand outside it.
    RECT TrueRect() const;
    RECT HandleRect(int handle) const;
    // Only the handles whose bit (1 << handle) is set can be hit.
    virtual UINT GetHandleMask() const;
    int HitTest(POINT point) const;

    // The cursor for the part under the pointer: for WM_SETCURSOR. False when the pointer is elsewhere.
    bool SetCursor(HWND window, UINT hitTestCode) const;

    // Follows the mouse from a press at `point` (client coordinates of `window`) until the button goes up,
    // drawing drag rectangles. True when the rectangle changed; Escape, the right button or a lost capture
    // put it back and answer false.
    bool Track(HWND window, POINT point);
    // Whether the last Track ended by Escape, the right button or a lost capture.
    bool WasCancelled() const { return cancelled_; }

    virtual void Draw(HDC dc) const;

protected:
    // `rect` is the rectangle the drag has made so far, in the window's client coordinates.
    virtual void AdjustRect(int handle, RECT& rect);
    // Draws (or, drawn again, takes away) the drag feedback; `rect` null takes away the last one.
    virtual void DrawTrackerRect(const RECT* rect, HWND window, HDC dc);
    // The edges that a handle moves: -1 for none.
    struct Moves {
        int x;  // 0 left, 1 right, 2 both
        int y;  // 0 top, 1 bottom, 2 both
    };
    static Moves MovesOf(int handle);

    // What DrawTrackerRect drew last, to take away.
    RECT lastDrawn_{};
    bool drawn_ = false;

private:
    bool cancelled_ = false;
    RECT Moved(int handle, const RECT& start, POINT from, POINT to) const;
};

// XORs a frame of `thickness` pixels: drawn twice, it is gone.
void DrawDragFrame(HDC dc, const RECT& rect, SIZE thickness);

}  // namespace kit
