// The key-frame dialog. Effects reach it through the callback library's HostCallbackTable.
#pragma once

#include <windows.h>

#include <cstdint>

namespace corvel {

bool RegisterEffectDialogClasses();

// Runs the dialog on CurrentEffectItem, or else on the item whose parameter page is open. `starts` and `ends`
// serve when `*params` is null. After OK it answers 1 and has replaced `*params`; otherwise 0.
int RunEffectParamsDialog(int count, const int* minimums, const int* maximums, const int* starts,
                          const int* ends, const char* const* names, uint32_t* flags, const char* description,
                          const char* title, HGLOBAL* params, int sourceWidth, int sourceHeight,
                          int resultWidth, int resultHeight);

// The dialog's own controls; its rows have RowControl ids.
enum KeyDialogControl : int {
    IDC_KEYS_DESCRIPTION = 101,
    IDC_KEYS_PANE = 120,
    IDC_KEYS_MASK = 122,
    IDC_KEYS_SOURCE_LOCK = 124,
    IDC_KEYS_RENDER = 126,
    IDC_KEYS_AUTO_RENDER,
    IDC_KEYS_FRAME,
    IDC_KEYS_SLIDER = 133,
    IDC_KEYS_QUALITY,
    IDC_KEYS_TIME_STRIP,
    IDC_KEYS_OVER_NOTHING = 148,
    IDC_KEYS_OVER_WHITE,
    IDC_KEYS_OVER_BLACK,
    IDC_KEYS_OVER_COMPOSITION,
    IDC_KEYS_ZOOM_IN,
    IDC_KEYS_ZOOM_OUT,
    IDC_KEYS_PRESET,
    IDC_KEYS_ADD_PRESET,
    IDC_KEYS_DELETE_PRESET,
    IDC_KEYS_NEXT_FIELD = 164,
    IDC_KEYS_FRAME_LABEL,
};

}  // namespace corvel
