// The preview monitors: up to four floating windows, one of each kind.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "editor/ui/app_windows.h"

struct ImageFormatStruct;

namespace corvel {

// Monitor kinds are bits, so that a caller can address several at once.
inline constexpr unsigned kMonitorPlayback = 1;
inline constexpr unsigned kMonitorResult = 2;
inline constexpr unsigned kMonitorSource1 = 4;
inline constexpr unsigned kMonitorSource2 = 8;
inline constexpr unsigned kMonitorSources = kMonitorSource1 | kMonitorSource2;
inline constexpr unsigned kMonitorAny = kMonitorPlayback | kMonitorResult | kMonitorSources;

// The settings that a monitor keeps between openings and between runs.
struct MonitorSlot {
    unsigned kind = 0;  // 0: the slot is free
    float verticalPan = 0;
    float horizontalPan = 0;
    int zoom = 100;  // the displayed picture width in pixels
    bool fitToWindow = true;
    bool optimizeToolDrawing = true;
};

// A slot that no monitor has used: only the Playback monitor fits its window, and the others show the
// picture as wide as their window, which a zoom of 0 stands for until the window opens.
inline MonitorSlot FirstMonitorSlot(unsigned kind) {
    return {.kind = kind, .zoom = 0, .fitToWindow = kind == kMonitorPlayback, .optimizeToolDrawing = false};
}

// Interface thread only. Each slot's window opens at the same entry of MonitorRects.
extern std::array<MonitorSlot, kMaxMonitors> MonitorSlots;

// The slot that has one of the kinds, else the last free one, else 0.
int FindMonitorSlot(unsigned kinds);
// Copies the state and rectangle of every open monitor into its slot, before the settings are saved.
void StoreOpenMonitorsInSlots();

bool RegisterMonitorClass();

// Closes the monitor of that kind when it is open, else opens it. True when it was opened.
bool ToggleMonitor(HWND parent, unsigned kind);

// The rest may be called from any thread.

HWND FindMonitorByKind(unsigned kinds);
HWND PlaybackMonitor();
bool IsMonitorWindow(HWND window);

// True for the formats that a monitor can show: 32-bit RGBA, 24-bit RGB and 16-bit RGB.
bool IsMonitorFormat(const ImageFormatStruct& format);

// Copies a frame into the monitor and has it repainted; a title becomes the caption. Transparent parts
// show a checkerboard. A frame of another format is ignored. False when the monitor is not open.
bool StoreFrameInMonitors(HWND monitor, const ImageFormatStruct& format, const void* pixels,
                          std::string_view title = {});
// The same for a picture that there is not: the monitor is emptied.
bool StoreNoFrameInMonitor(HWND monitor, std::string_view title);
// Forgets the monitor's frame.
void ResetMonitorBuffer(HWND monitor);
// The playback device has drawn into the playback monitor, so its picture is newer than the stored frame.
void NoteDevicePicture();
// Has the repaint worker paint the monitors of these kinds.
void RequestMonitorRepaint(unsigned kinds);

}  // namespace corvel
