// Pictures of what the desk's display shows, for a test to keep or to look at.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/tools.h"

namespace test {

Picture CaptureScreen(RECT area);
// The window with its frame, or the whole screen, as build/<preset>/screenshots/<name>.png.
void KeepScreenshot(const std::string& name, HWND window = nullptr);

}  // namespace test
