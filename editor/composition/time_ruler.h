// The time ruler: labels, markers, the position cursor and the selection bar; scrolling the view in time.
#pragma once

#include <windows.h>

namespace corvel {

inline HWND TimeRulerWindow = nullptr;

// Draws ticks and labels afresh, as after a change of scheme or timecode form, and repaints the ruler.
void DrawTimeRuler();

// Repaints the ruler, as after a change of markers, selection or render marks.
void InvalidateTimeRuler();

// Makes a time the current position and shows it on the ruler and in the timecode box.
void DrawPositionCursor(int ms);

// After TimeOrigin or ZoomLevel changed: step grid, scroll bar, ruler and item windows all follow.
void RefreshTimeView();

// Centres the view on a frame that is out of sight.
void RevealFrame(int frame);

// Applies a scroll-bar code to TimeOrigin. True when it moved; the caller then calls RefreshTimeView.
bool ScrollTimeView(int code, int thumb = 0);
void SyncTimeScrollBar();

}  // namespace corvel
