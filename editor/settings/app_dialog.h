// Modal dialogs. The editor's windows float side by side, so disabling a dialog's owner is not enough.
// Main thread only.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>

#include "callback/include/texts.h"
#include "libs/win/dialog.h"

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

// Base of the editor's modal dialogs. It captions OK and Cancel, centres the window, and holds
// back the commands that controls send while OnInit fills them. Cancel ends the dialog with 0.
class AppDialog : public win::Dialog {
public:
    int Run(const char* templateName, HWND parent);

    // A procedure for AppDialogBox that makes its own T, from the parameter if T takes one.
    template <typename T>
    static INT_PTR CALLBACK ProcedureOf(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
        if (id == WM_INITDIALOG) {
            win::Dialog* dialog;
            if constexpr (std::is_constructible_v<T, LPARAM>) {
                dialog = new T(lParam);
            } else {
                dialog = new T;
            }
            lParam = reinterpret_cast<LPARAM>(dialog);
        }
        const std::unique_ptr<win::Dialog> ending(
            id == WM_NCDESTROY ? reinterpret_cast<win::Dialog*>(GetWindowLongPtrA(window, DWLP_USER))
                               : nullptr);
        return Procedure(window, id, wParam, lParam);
    }

protected:
    struct Caption {
        int control;
        TextId text;
    };
    void SetCaptions(std::initializer_list<Caption> captions) const;
    void SetCaptions(TextId title, std::initializer_list<Caption> captions) const;

    INT_PTR OnMessage(const win::Message& message) override;
    void OnCancel() override { End(0); }

private:
    bool ready_ = false;
};

}  // namespace corvel
