// The main window's title and the frame-size text of the Composition window's status strip.
#pragma once

#include <windows.h>

#include <string>

namespace corvel {

// The description of the current playback formats, and where the Composition window's layout puts it.
inline std::string FrameSizeText;
inline RECT FrameSizeRect{-1, -1, 1, 1};

// Shows the project's name and path in the title, and renews FrameSizeText.
void SetMainWindowTitle(const std::string& projectName);

// A path of more than 30 characters with its middle replaced by "..", for titles and menus.
std::string ShortenPath(const std::string& path);

}  // namespace corvel
