// The system's DirectDraw, which is loaded on first use and may be missing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plugins/dv/dvoutput/display_driver.h"

namespace dv {

struct DirectDrawDevice {
    GUID guid{};  // all zero for the default device
    HMONITOR monitor = nullptr;
    std::string description;
    std::string driverName;
};

// Whether DirectDraw may draw in the windows of this process. Wine's own can't: it draws with OpenGL
// on a thread of its own, which waits for the X server on the connection that Wine's window code shares, and
// libX11 deadlocks when that thread meets one of the X errors that Wine's painting of child windows makes by
// the hundred each second, while the window thread holds the connection to make a window's picture memory.
// The program then hangs in whatever opens or resizes a window. The displays draw with GDI there. Another
// DirectDraw that Wine loads, from the program's folder, is left to draw.
bool DirectDrawCanDrawInWindows();

// Every device that has a GUID; none on a system of one display, which the default device stands for;
// nothing without DirectDraw on a system of several.
std::optional<std::vector<DirectDrawDevice>> EnumerateDirectDrawDevices();

// The version of DirectDraw, as far as the interfaces of its object for the device tell: 0, 1, 3, 5 or 6.
int QueryDirectDrawLevel(const DirectDrawDevice& device);

// How long that many vertical blanks take; 0 when the display can't tell.
int64_t TimeVerticalBlanksUs(const DirectDrawDevice& device, int count);

RECT MonitorRectOf(const DirectDrawDevice& device);

// Null when DirectDraw refuses.
std::unique_ptr<DisplayDriver> OpenDirectDraw(const DirectDrawDevice& device, int level, HWND window);

}  // namespace dv
