// Exchanges the composition with edit decision lists. Each call runs its own dialogs. Main thread.
#pragma once

#include <windows.h>

namespace corvel {

bool ExportEdl(HWND owner);

// Fills the empty project. False when cancelled or when the list could not be read.
bool ImportEdl(HWND owner);

}  // namespace corvel
