// The displays that DirectDraw knows, and which display methods really work on each.
#pragma once

#include "plugins/dv/dvoutput/direct_draw.h"

namespace dv {

inline constexpr double kUsualRefreshHz = 60;

struct DisplayDevice {
    DirectDrawDevice device;
    double refreshHz = kUsualRefreshHz;
    bool blitWorks = false;
    bool overlayWorks = false;
};

struct DisplayDeviceTable {
    int Count() const { return static_cast<int>(rows.size()); }
    // The default device, untested, when there is no such row.
    DisplayDevice Row(int index) const {
        return index >= 0 && index < Count() ? rows[index] : DisplayDevice{};
    }

    int directDrawLevel = 0;
    std::vector<DisplayDevice> rows;
};

// Built and tested on first use, and never changed.
const DisplayDeviceTable& GetDisplayDeviceTable();
// The DisplayOpener for that table.
std::unique_ptr<DisplayDriver> OpenListedDisplay(int display, HWND window);

// The steps of building it.

// The first four that are displays; else the primary display alone.
std::vector<DisplayDevice> SelectDisplays(const std::vector<DirectDrawDevice>& devices);
// The usual rate where the measurement is not believable.
double RefreshRateOf(int blankCount, int64_t elapsedUs);
// Plays a few frames with each method in a small window.
void TestDisplaySinks(std::vector<DisplayDevice>& rows, const DisplayOpener& open);

}  // namespace dv
