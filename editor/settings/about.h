// The two borderless windows that show the about picture.
#pragma once

#include <windows.h>

namespace corvel {

inline constexpr char kAboutClass[] = "AboutVEXIL";

// Returns at once; the window closes on the next click anywhere.
void ShowAboutBox();
LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Of "IDD_DUMMYSKINDLG", the splash; its parameter is the time it stays, in ms.
INT_PTR CALLBACK DummySkinDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace corvel
