// The tape window (TOPCLASS): its transport bar, timecode display, shuttle, goto field and meter, the
// heading strip above the clip list, and what the deck's side asks of them.
#pragma once

#include <windows.h>

#include <string>

namespace tape {

inline constexpr char kTapeWindowClass[] = "TOPCLASS";

// Registers every class of the tape window; classes that exist already stay.
void RegisterTapeClasses();
// Made on the calling thread, which must run its messages.
HWND CreateTapeWindow();

// The window's private requests: the close that ends its loop, and what other threads hand it.
inline constexpr UINT kEndTapeLoop = WM_APP + 1;
inline constexpr UINT kShowDeckFailure = WM_APP + 2;  // wParam: the deck's command code
inline constexpr UINT kShowGotoTimecode = WM_APP + 3;
inline constexpr UINT kShowRowPoints = WM_APP + 4;  // wParam: the row

// Called from any thread; the window does the work on its own.
void PostDeckFailure(unsigned code);
void PostGotoText();

// On the window's thread.
void ShowShuttleLabel(const std::string& text);
void MarkDeckAvailable();
void ResetShuttle();
void EnableFromCapabilities();
// Reads the two lead fields of the heading strip into the settings and saves them.
void SaveLeadFields();
void ShowLeadField(bool in, int value);

}  // namespace tape
