// The level meter control (class "ODAudioMon") and the floating VU window.
#pragma once

#include <windows.h>

namespace corvel {

// Levels run from 0 to 1 along the bar and travel as the bits of a float: left in wParam, right in lParam.
inline constexpr UINT kVuSetLevels = WM_USER + 1;
inline constexpr UINT kVuReset = WM_USER + 2;
inline constexpr UINT kVuSetStereo = WM_USER + 3;  // lParam: 1 two bars, 0 one
inline constexpr UINT kVuSetPeaks = WM_USER + 4;   // also repaints
inline constexpr UINT kVuSetTable = WM_USER + 5;   // lParam: 256 floats, the decibels of each meter index

bool RegisterVuMeterClass();

// Opens VuMeterWindow at VuMeterRect.
bool CreateVuMeterWindow(HWND owner);
// Stores the VU window's place in the settings and destroys it.
void SaveVuMeterRect();

}  // namespace corvel
