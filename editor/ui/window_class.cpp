#include "editor/ui/window_class.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "editor/base/program.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

std::vector<WindowClass> ClassesWithBackground;

// The system deletes a class's background brush when the class is unregistered, so a class owns a brush of
// its own: one of the shared brushes that WM_CTLCOLOR answers hand out would die with it.
HBRUSH ClassBrush(COLORREF color) {
    return CreateSolidBrush(color);
}

// The editor's icon at the system's two sizes, loaded once: a class given only the large one would get a
// small copy of its own, each a handful of round trips to the Wine server at start.
struct Icons {
    HICON largeIcon = LoadIconA(AppInstance, "ICON");
    HICON smallIcon =
        static_cast<HICON>(LoadImageA(AppInstance, "ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
};

bool Register(const WindowClass& wanted) {
    WNDCLASSEXA info{.cbSize = sizeof info,
                     .style = wanted.style,
                     .cbWndExtra = wanted.extraBytes,
                     .hCursor = wanted.cursor ? LoadCursorA(nullptr, wanted.cursor) : nullptr};
    if (wanted.base && !GetClassInfoExA(nullptr, wanted.base, &info)) return false;
    info.style &= ~CS_GLOBALCLASS;
    info.lpfnWndProc = wanted.procedure;
    info.hInstance = AppInstance;
    if (wanted.hasIcon) {
        static const Icons icons;
        info.hIcon = icons.largeIcon;
        info.hIconSm = icons.smallIcon;
    } else {
        info.hIcon = info.hIconSm = nullptr;
    }
    info.hbrBackground = wanted.background ? ClassBrush(*wanted.background) : nullptr;
    info.lpszClassName = wanted.name;
    if (RegisterClassExA(&info)) return true;
    const bool registered = GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (info.hbrBackground) DeleteObject(info.hbrBackground);
    return registered;
}

using WindowOfClass = std::map<std::string, HWND>;

BOOL CALLBACK FindClassWindows(HWND window, LPARAM found) {
    reinterpret_cast<WindowOfClass*>(found)->emplace(win::ClassName(window), window);
    return TRUE;
}

BOOL CALLBACK FindClassWindowsThrough(HWND window, LPARAM found) {
    FindClassWindows(window, found);
    EnumChildWindows(window, FindClassWindows, found);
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
    WindowOfClass windows;
    EnumThreadWindows(GetCurrentThreadId(), FindClassWindowsThrough, reinterpret_cast<LPARAM>(&windows));
    for (const WindowClass& known : ClassesWithBackground) {
        if (const auto window = windows.find(known.name); window != windows.end()) {
            const LONG_PTR brush = reinterpret_cast<LONG_PTR>(ClassBrush(*known.background));
            DeleteObject(
                reinterpret_cast<HBRUSH>(SetClassLongPtrA(window->second, GCLP_HBRBACKGROUND, brush)));
        } else if (UnregisterClassA(known.name, AppInstance)) {
            Register(known);
        }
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
