// Check boxes and radio buttons whose caption stays legible while they are disabled.
#pragma once

#include <windows.h>

namespace win {

// From now on the switch draws itself while it is disabled: the system's embossed caption, white under grey,
// reads as doubled on a dark page. It takes its parent's colours, the caption halfway to the background.
void DrawPlainlyWhenDisabled(HWND button);

}  // namespace win
