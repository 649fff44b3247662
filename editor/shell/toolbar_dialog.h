#pragma once

#include <windows.h>

namespace corvel {

// Edits the commands' shortcuts and buttons. The command table is rebuilt however the dialog ends, so the
// toolbar must be laid out again afterwards.
void RunToolbarDialog(HWND owner);

}  // namespace corvel
