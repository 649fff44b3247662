// The options dialog of a tape job (deck, leads, notifications, clip length) and its capture-card dialog.
#pragma once

#include <windows.h>

namespace tape {

// Saves what it changed when it closes. Answers 1.
int RunOptionsDialog(HWND owner);
// The delays of the job's kind. Answers 0.
int RunCaptureCardDialog(HWND owner);

}  // namespace tape
