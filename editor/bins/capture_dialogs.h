// The dialogs that come before a batch capture and a consolidation. Each is true when it was accepted.
#pragma once

#include <windows.h>

namespace corvel {

// Edits whether the items of sub-bins are captured too. "Do not show this dialog again" is stored at once.
bool RunBinSelectorDialog(HWND parent, bool& includeChildBins);

// Edits the preferences of the Consolidate command.
bool RunConsolidateDialog(HWND parent);

}  // namespace corvel
