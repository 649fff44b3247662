#include "editor/ui/window_class.h"

#include <algorithm>
#include <vector>

#include "editor/base/program.h"
#include "editor/ui/drawing.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

std::vector<WindowClass> ClassesWithBackground;

bool Register(const WindowClass& wanted) {
    WNDCLASSA info{.style = wanted.style,
                   .cbWndExtra = wanted.extraBytes,
                   .hCursor = wanted.cursor ? LoadCursorA(nullptr, wanted.cursor) : nullptr};
    if (wanted.base && !GetClassInfoA(nullptr, wanted.base, &info)) return false;
    info.style &= ~CS_GLOBALCLASS;
    info.lpfnWndProc = wanted.procedure;
    info.hInstance = AppInstance;
    info.hIcon = wanted.hasIcon ? LoadIconA(AppInstance, "ICON") : nullptr;
    info.hbrBackground = wanted.background ? InterfaceBrush(*wanted.background) : nullptr;
    info.lpszClassName = wanted.name;
    return RegisterClassA(&info) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BOOL CALLBACK UpdateBackgroundThrough(HWND window, LPARAM isTopLevel) {
    const std::string name = win::ClassName(window);
    for (const WindowClass& known : ClassesWithBackground) {
        if (name != known.name) continue;
        SetClassLongPtrA(window, GCLP_HBRBACKGROUND,
                         reinterpret_cast<LONG_PTR>(InterfaceBrush(*known.background)));
    }
    if (isTopLevel) EnumChildWindows(window, UpdateBackgroundThrough, false);
    return TRUE;
}

WNDPROC SystemClassProc(const char* name) {
    WNDCLASSA info{};
    GetClassInfoA(nullptr, name, &info);
    return info.lpfnWndProc;
}

}  // namespace

bool RegisterClasses(std::initializer_list<WindowClass> classes) {
    std::ranges::copy_if(classes, std::back_inserter(ClassesWithBackground), &WindowClass::background);
    return std::ranges::all_of(classes, Register);
}

// A class is changed through one of its windows; one that has none can be registered anew.
void UpdateClassBackgrounds() {
    EnumThreadWindows(GetCurrentThreadId(), UpdateBackgroundThrough, true);
    for (const WindowClass& known : ClassesWithBackground) {
        if (UnregisterClassA(known.name, AppInstance)) Register(known);
    }
}

WNDPROC EditClassProc() {
    static const WNDPROC procedure = SystemClassProc("Edit");
    return procedure;
}

WNDPROC TrackbarClassProc() {
    static const WNDPROC procedure = SystemClassProc("msctls_trackbar32");
    return procedure;
}

}  // namespace corvel
