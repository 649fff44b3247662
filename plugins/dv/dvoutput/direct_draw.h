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

// Every device that has a GUID; none on a system of one display, which the default device stands for;
// nothing without DirectDraw.
std::optional<std::vector<DirectDrawDevice>> EnumerateDirectDrawDevices();

// The version of DirectDraw, as far as the interfaces of its object for the device tell: 0, 1, 3, 5 or 6.
int QueryDirectDrawLevel(const DirectDrawDevice& device);

// How long that many vertical blanks take; 0 when the display can't tell.
int64_t TimeVerticalBlanksUs(const DirectDrawDevice& device, int count);

RECT MonitorRectOf(const DirectDrawDevice& device);

// Null when DirectDraw refuses.
std::unique_ptr<DisplayDriver> OpenDirectDraw(const DirectDrawDevice& device, int level, HWND window);

}  // namespace dv
