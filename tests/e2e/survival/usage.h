// What another process holds of the things that can leak.
#pragma once

#include <windows.h>

namespace test {

struct Usage {
    int megabytes = 0;
    int gdiHandles = 0;
    int userHandles = 0;
    int windows = 0;  // of those USER handles
};

// Of the process that owns the window. Wine only knows the USER handles of the whole desktop.
Usage MeasureUsage(HWND window);

}  // namespace test
