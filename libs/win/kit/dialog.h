// Dialogs on templates whose controls are kit::Control objects.
#pragma once

#include "libs/win/dialog.h"
#include "libs/win/kit/control.h"

namespace kit {

// Hands the notifications of attached controls back to them before the dialog sees them.
class Dialog : public win::Dialog {
public:
    // The template is a resource of the module that links this library. -1 when it cannot be made.
    INT_PTR DoModal(int templateId, HWND owner = nullptr);
    // A modeless dialog; with a WS_CHILD template it is a child window, as a property page is.
    HWND Create(int templateId, HWND parent);

protected:
    INT_PTR OnMessage(const win::Message& message) override;
};

// Ends every dialog box of the calling thread, innermost modal loop first, each answering `result`.
void EndThreadDialogs(INT_PTR result);

// Waits for a kernel object while the messages that other threads send to this one are still
// delivered, so that a thread that owns windows holds up no one. False on time-out.
bool WaitDispatchingSent(HANDLE object, DWORD timeoutMs = INFINITE);

}  // namespace kit
