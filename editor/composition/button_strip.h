// The parts of the frame that it paints itself: the strip with the command buttons, the logo and the
// position timecode, and the status line.
#pragma once

#include <windows.h>

#include <string>

namespace corvel {

inline constexpr RECT kLogoRect = {7, 2, 44, 32};

// The width of the row buttons' column, where the logo lies too.
int RowColumnWidth();

// Places the buttons and the status line, and gives the strip's height. `rebuild` makes the buttons anew.
int LayoutButtonStrip(HWND frame, bool rebuild);

void PaintFrame(HDC dc, const RECT& dirty);

// Shows a text in the status line at once.
void ShowStatusLine(const std::string& text);

}  // namespace corvel
