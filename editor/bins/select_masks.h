// The list of select masks that the Show box of every bin window offers.
#pragma once

#include <windows.h>

namespace corvel {

// Runs the dialog that edits the list. True when it ended with OK.
bool OpenSelectCriteriaDialog(HWND parent);

// Reads the list again into every bin window.
void LoadAllSelectMasks();

}  // namespace corvel
