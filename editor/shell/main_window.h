#pragma once

#include <windows.h>

namespace corvel {

inline constexpr char kMainWindowClass[] = "Corvel";

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Serves messages, and follows playback, until the main window is gone. Answers the exit code.
int RunMessageLoop();

}  // namespace corvel
