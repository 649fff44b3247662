/*
 * Cuts an area out of a picture of the whole screen and saves it for people to look at.
 */
#include "tests/support/screenshots.h"

#include "libs/win/window.h"
#include "tests/support/folders.h"

namespace test {

Picture CaptureScreen(RECT area) {
    const Picture screen = Screenshot();
    const RECT whole{0, 0, screen.width, screen.height};
    // Keeps the copy inside the screen's pixels: a window from x = -10 to 90 gives a picture 90
    // wide.
    IntersectRect(&area, &area, &whole);
    Picture part{win::Width(area), win::Height(area)};
    // Goes upwards because a Picture holds its bottom row first.
    for (int y = area.bottom - 1; y >= area.top; --y) {
        part.pixels.insert(part.pixels.end(), screen.At(area.left, y),
                           screen.At(area.left, y) + 4 * part.width);
    }
    return part;
}

void KeepScreenshot(const std::string& name, HWND window) {
    SavePicture(CaptureScreen(win::WindowRect(window ? window : GetDesktopWindow())), "screenshot.png");
    const std::string folder = Installed("..\\screenshots\\");
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA("screenshot.png", (folder + name + ".png").c_str(), FALSE);
}

}  // namespace test
