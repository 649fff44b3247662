/*
 * Ties a Control object to a window by a property, which From reads, and a subclass, which brings
 * the window's messages to OnMessage. Attach sets both and Detach removes both. Reflect works from
 * the parent's side: it finds the sender's object through From and calls the matching virtual
 * method, answering false when there is no object or it declines.
 */
#include "libs/win/kit/control.h"

#include <commctrl.h>

namespace kit {
namespace {

constexpr UINT_PTR kSubclassId = 1;
// Where a window keeps its object: a property, so that any module's code finds it.
constexpr char kObjectProperty[] = "CorvelKitControl";

}  // namespace

bool Control::Attach(HWND window) {
    Detach();
    // A window holds one object at most. Detach has run by now, so attaching again to the same
    // window succeeds, but a refused call still leaves this object detached.
    if (!window || From(window)) return false;
    if (!SetPropA(window, kObjectProperty, this)) return false;
    if (!SetWindowSubclass(window, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        RemovePropA(window, kObjectProperty);
        return false;
    }
    window_ = window;
    return true;
}

void Control::Detach() {
    if (!window_) return;
    RemoveWindowSubclass(window_, Procedure, kSubclassId);
    RemovePropA(window_, kObjectProperty);
    window_ = nullptr;
}

Control* Control::From(HWND window) {
    return window ? static_cast<Control*>(GetPropA(window, kObjectProperty)) : nullptr;
}

bool Control::Reflect(const win::Message& message, LRESULT& result) {
    result = 0;
    switch (message.id) {
        case WM_DRAWITEM: {
            const auto& item = *message.Pointer<const DRAWITEMSTRUCT>();
            // For a menu, hwndItem holds a menu handle and not a window.
            Control* control = item.CtlType == ODT_MENU ? nullptr : From(item.hwndItem);
            if (!control || !control->OnDrawItem(item)) return false;
            result = TRUE;
            return true;
        }
        case WM_COMMAND: {
            Control* control = From(reinterpret_cast<HWND>(message.lParam));
            return control && control->OnCommandCode(HIWORD(message.wParam));
        }
        case WM_HSCROLL:
        case WM_VSCROLL: {
            Control* control = From(reinterpret_cast<HWND>(message.lParam));
            // The position is signed in its 16 bits: 0xFFFE arrives as -2, not 65534.
            return control &&
                   control->OnScrollCode(LOWORD(message.wParam), static_cast<short>(HIWORD(message.wParam)));
        }
        case WM_NOTIFY: {
            const auto& header = *message.Pointer<const NMHDR>();
            Control* control = From(header.hwndFrom);
            return control && control->OnNotify(header, result);
        }
        default: return false;
    }
}

LRESULT Control::Default(const win::Message& message) const {
    return DefSubclassProc(window_, message.id, message.wParam, message.lParam);
}

LRESULT CALLBACK Control::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
    auto* control = reinterpret_cast<Control*>(self);
    if (id == WM_NCDESTROY) {
        // The last message a window gets, so the object lets go here and OnMessage doesn't see it.
        // Detach nulls window_, which Default would use; hence the call with the `window`
        // argument.
        control->Detach();
        return DefSubclassProc(window, id, wParam, lParam);
    }
    return control->OnMessage({id, wParam, lParam});
}

}  // namespace kit
