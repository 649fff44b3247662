// The two borderless windows that show the about picture.
#pragma once

#include <windows.h>

#include <functional>

namespace corvel {

inline constexpr char kAboutClass[] = "AboutVEXIL";

// Returns at once; the window closes on the next click anywhere.
void ShowAboutBox();
LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Of "IDD_DUMMYSKINDLG", the splash; its parameter is the time it stays, in ms.
INT_PTR CALLBACK DummySkinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the splash for `periodMs`. Meanwhile, once it is painted, `whileShown` runs on this thread: work
// that nothing before the splash needs. The splash still ends on its timer.
void ShowSplash(int periodMs, const std::function<void()>& whileShown);

}  // namespace corvel
