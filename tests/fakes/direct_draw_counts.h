// What the stand-in for the system's DirectDraw (ddraw.dll of the fakes) has shown, counted in memory that
// the test shares with the program that loaded it.
#pragma once

#include <windows.h>

namespace test {

inline constexpr char kDirectDrawCountsName[] = "CorvelStandInDirectDrawCounts";

struct DirectDrawCounts {
    LONG blits;         // onto the screen
    LONG flips;         // of an overlay while it was shown
    LONG overlayShows;  // an overlay placed and shown
};

}  // namespace test
