// Where the editor's windows open: each saved rectangle is read with a default computed from the screen.
// Rectangles are in screen coordinates.
#pragma once

#include <windows.h>

#include <string>

class CVexilIni;

namespace corvel {

// Frame measures of a floating window in pixels.
inline constexpr int LayoutCaption = 25;      // top frame and caption
inline constexpr int LayoutBorder = 5;        // one side of the frame
inline constexpr int LayoutTop = 44;          // where the space under the main window's menu begins
inline constexpr int LayoutFrameHeight = 35;  // caption, top and bottom frame

inline int FloaterDefaultWidth;
inline int FloaterDefaultHeight;
inline int FloaterDefaultLeft;

// The kind of the main window's last WM_SIZE: SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED.
inline int MainWindowShowState = SIZE_RESTORED;

inline RECT MainWindowRect;
inline RECT CompositionRect;
inline RECT FloaterRect;
inline int FloaterSplitHeight;
inline RECT MonitorRects[4];  // by monitor slot
inline RECT VuMeterRect;

// The keys are <prefix>XPosition<suffix> and so on. A size that no window can have takes its default, and
// so does a place that no screen shows.
RECT ReadRect(CVexilIni& ini, const std::string& section, const RECT& fallback,
              const std::string& prefix = "Initial", const std::string& suffix = "");

// Start-up, in this order; each uses values of the ones before.
void LoadMainWindowPlacement();
void MeasureLayout();
void LoadCompositionPlacement();
void LoadFloaterPlacement();
void LoadPreviewPlacement(SIZE picture);
void LoadVuMeterPlacement();
void LoadSourcePreviewPlacement();

// The rectangle at which the bin of this title opens.
RECT LoadBinPlacement(const std::string& binTitle);

// Moves the floating windows back to their default places.
void ArrangeWindows();

}  // namespace corvel
