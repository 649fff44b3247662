// Two small controls. The editor registers their classes with these procedures.
#pragma once

#include <windows.h>

#include "callback/include/api.h"

// A horizontal split bar. When a drag starts it sends its parent kSplitBarLimits with a RECT to fill with
// the allowed area, and at the drop kSplitBarMoved with its new top. wParam is the bar's id; coordinates
// are the parent's.
inline constexpr char kSplitBarClass[] = "AVSplitGrab";
inline constexpr UINT kSplitBarLimits = WM_USER + 19;
inline constexpr UINT kSplitBarMoved = WM_USER + 20;
CALLBACK_API LRESULT CALLBACK GrabAVsplitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Two arrows that send their parent WM_VSCROLL with SB_LINEUP or SB_LINEDOWN, repeating while held. They
// take their colours from the parent's answer to WM_CTLCOLORSTATIC.
inline constexpr char kSpinnerClass[] = "ODMicroScroll";
CALLBACK_API LRESULT CALLBACK OndrelMicroScrollWndProc(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM lParam);

// Registers both classes for the whole process, for dialogs shown where the editor has not done so.
CALLBACK_API void RegisterCallbackControls();
