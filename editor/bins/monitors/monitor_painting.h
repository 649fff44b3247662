// Painting a monitor, and the preview tools that the open effect page draws over its picture.
#pragma once

#include "editor/bins/monitors/monitor_record.h"
#include "libs/win/window.h"

struct DrawTarget;

namespace corvel {

// On the repaint worker only.
void PaintMonitor(MonitorRecord& record);

// Offers a mouse or key message to the preview tools. True when they consumed it. Interface thread.
bool PassInputToPreviewTools(MonitorRecord& record, const win::Message& message);

// A device that paints the playback monitor paints it again when it reopens, from its own last picture; a
// newer one of the editor's, such as a trim frame, is handed to it as the monitor closes. Interface thread.
void LeavePictureWithDevice(const MonitorRecord& record);

// Whether the open video playlist shows its pictures in the playback monitor by itself.
bool DeviceDrawsInWindow();

// The top left `size` of the window, as a playback device is told of it. All zero without a window.
DrawTarget DeviceTarget(HWND window, HDC dc, Extent size);

}  // namespace corvel
