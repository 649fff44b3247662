#pragma once

#include <windows.h>

namespace corvel {

// The command that Tab gives in this window when it is one of the Trim page's time fields; else 0.
UINT NextTrimFieldCommand(HWND window);

}  // namespace corvel
