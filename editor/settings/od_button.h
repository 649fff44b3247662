// ODButton, the push button that paints itself in the interface scheme.
//
// A click sends the parent WM_COMMAND with the control id and lParam 1. A button created without a window
// name has neither caption nor bevel.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace corvel {

inline constexpr char kODButtonClass[] = "ODButton";

// Style bits; once added they stay.
inline constexpr unsigned kODButtonTab = 1;
inline constexpr unsigned kODButtonSkinned = 2;  // the parent's background picture shows through
inline constexpr unsigned kODButtonHeader = 4;   // always hot, and its right edge can be dragged

// wParam: nonzero marks the button as the active one; lParam: style bits to add.
inline constexpr UINT kODButtonSetState = WM_USER + 1;

// WM_COMMAND id, sent to the button with the path of an icon strip in lParam: a 32-bit BMP of three
// squares (normal, hot, pushed) whose first stored row is the top one.
inline constexpr WORD kODButtonLoadIcon = 2002;

// WM_COMMAND notification code of a header being dragged; lParam is the width asked for.
inline constexpr WORD kODButtonResized = 512;

// The control id of a bin's "Sort by" button. Like Undo, it clicks on the press and not on the release.
inline constexpr int kSortByButton = 259;

LRESULT CALLBACK ODButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The narrowest plain button, header or not, that shows the whole caption. A narrower one shows its start.
int ODButtonWidthFor(std::string_view caption);

inline void SetODButtonState(HWND button, bool active, unsigned addedStyle = 0) {
    SendMessageA(button, kODButtonSetState, active, addedStyle);
}

inline void SetODButtonIcon(HWND button, const std::string& path) {
    SendMessageA(button, WM_COMMAND, kODButtonLoadIcon, reinterpret_cast<LPARAM>(path.c_str()));
}

}  // namespace corvel
