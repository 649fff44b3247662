#pragma once

#include <windows.h>

namespace corvel {

// SetTimer that offers to try again when the system has none left. False when the user gave up.
bool StartTimer(HWND window, UINT_PTR id, UINT periodMs);

}  // namespace corvel
