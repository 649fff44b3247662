// Registers the editor's window classes. Each family of windows has one function that registers its own;
// start-up calls them all.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace corvel {

struct WindowClass {
    const char* name;
    WNDPROC procedure;
    UINT style = 0;
    int extraBytes = sizeof(void*);
    const char* cursor = IDC_ARROW;        // a system cursor; null when the window sets its own
    const COLORREF* background = nullptr;  // a colour of the scheme, followed when the scheme changes
    bool hasIcon = false;
    const char* base = nullptr;  // the system class to superclass; it supplies style, extra bytes and cursor
};

bool RegisterClasses(std::initializer_list<WindowClass> classes);

// Gives every class registered above the brush of its colour in the present scheme.
void UpdateClassBackgrounds();

// The procedures of the system classes, to which superclasses pass what they do not handle.
WNDPROC EditClassProc();
WNDPROC TrackbarClassProc();

}  // namespace corvel
