// The controls of the floater's pages, beyond those that the main window's commands know.
#pragma once

#include "editor/resources/commands.h"

namespace corvel {

enum FloaterControl : int {
    // Trim page. A time field's label has the id before its own, and its spinner the id after.
    IDC_TRIM_LOCK_IN = 2120,
    IDC_TRIM_LOCK_OUT,
    IDC_TRIM_LOCK_LENGTH,
    IDC_TRIM_ICON = 2209,
    IDC_TRIM_RIPPLE = 2406,

    // Trim and Audio pages.
    IDC_FLOATER_SLIDER = 2207,
    IDC_FLOATER_POSITION_LABEL = 2211,
    IDC_FLOATER_POSITION,

    IDC_VIDEO_PAGE_MASK = 2400,
    IDC_VIDEO_PAGE_NARROW,
    IDC_VIDEO_PAGE_CHANGE = 2404,
    IDC_VIDEO_PAGE_LOCK = 2408,
    IDC_VIDEO_PAGE_ON,
    IDC_VIDEO_PAGE_INVERT = 2411,
    IDC_VIDEO_PAGE_RESET = 2414,
    IDC_VIDEO_PAGE_SPEED,

    IDC_AUDIO_LOCK_SIDES = 2313,
    IDC_AUDIO_LEFT_PAN_LABEL,
    IDC_AUDIO_RIGHT_PAN_LABEL,
    // Each plus the index of the graph.
    IDC_AUDIO_MUTE = 3100,
    IDC_AUDIO_LOCK = 3200,
    IDC_AUDIO_HIDE = 3300,
    IDC_AUDIO_SLIDER = 3400,
    IDC_AUDIO_READOUT = 3500,

    IDC_INFO_INSTANCE = 2402,
    IDC_INFO_STEP,
    IDC_INFO_NEW_FILE = 2405,
    IDC_INFO_TEXT = 2505,
};

}  // namespace corvel
