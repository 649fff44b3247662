// What the four preview monitors remember between openings and between runs.
#pragma once

#include <windows.h>

#include <array>

class CVexilIni;

namespace corvel {

struct MonitorSlot {
    int kinds = 0;  // bits: 1 playback, 2 effect result, 4 source 1, 8 source 2
    RECT window{};  // where the monitor opens, in screen coordinates
    float topViewport = 0;
    float leftViewport = 0;
    int zoomPercent = 100;
    int zoomToFit = 1;
    int optimizeToolDrawing = 1;
};

inline constexpr std::array<MonitorSlot, 4> kDefaultMonitorSlots = {{{1}, {2}, {8}, {4}}};
inline std::array<MonitorSlot, 4> MonitorSlots = kDefaultMonitorSlots;

void LoadMonitorSlots(CVexilIni& ini);
void SaveMonitorSlots(CVexilIni& ini);

}  // namespace corvel
