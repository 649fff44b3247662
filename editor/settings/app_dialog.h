// Modal dialogs. The editor's windows float side by side, so disabling a dialog's owner is not enough.
// Main thread only.
#pragma once

#include <windows.h>

namespace corvel {

// Shared with the callback library through SetWndHandles.
inline int ModalNestingCount = 0;

// Calls nest; the windows come back when the last DisableAppWindows has been matched.
void DisableAppWindows();
void EnableAppWindows();

// Runs a template of the editor with its windows disabled. Answers the dialog's result, or -1 when it
// cannot be created.
int AppDialogBoxParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC procedure,
                      LPARAM parameter);

inline int AppDialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC procedure) {
    return AppDialogBoxParam(instance, templateName, parent, procedure, 0);
}

}  // namespace corvel
