/*
 * Ties a Window object to its HWND through GWLP_USERDATA, turns messages into calls of its virtual
 * handlers, and wraps common window calls. Bind gives the object to the window; from then on
 * Dispatch looks it up for each message and counts how deeply its handlers are nested.
 * WM_NCDESTROY cuts the link, and the outermost Dispatch deletes the object as it returns.
 */
#include "libs/win/window.h"

#include <algorithm>

#include "libs/win/module.h"

namespace win {

void Window::Bind(HWND window, std::unique_ptr<Window> object) {
    object->window_ = window;
    // Ownership passes to the window here; Dispatch is what deletes the object later.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object.release()));
}

Window* Window::Bound(HWND window) {
    return window ? reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA)) : nullptr;
}

LRESULT Window::Dispatch(HWND window, const Message& message) {
    Window* self = Bound(window);
    // Some messages come before WM_NCCREATE, such as WM_GETMINMAXINFO, and find no object yet.
    if (!self) return DefWindowProcA(window, message.id, message.wParam, message.lParam);

    ++self->depth_;
    const LRESULT result = self->OnMessage(message);
    // Unlinked only after the handler has run, so that OnMessage and Default can still use
    // window_.
    if (message.id == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
    }
    // If a handler at depth 1 calls DestroyWindow, WM_NCDESTROY arrives at depth 2 and clears
    // window_, but the count falls only to 1. The object then lives until the outer handler
    // returns and the count reaches 0. Past this line `self` may be gone.
    if (--self->depth_ == 0 && !self->window_) delete self;
    return result;
}

namespace {

// Whether the window has a border, caption, menu or scroll bar around its client area.
bool HasFrame(HWND window) {
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    // A client rectangle starts at 0, 0, so its right and bottom are its width and height.
    return Width(outer) != inner.right || Height(outer) != inner.bottom;
}

}  // namespace

LRESULT Window::OnMessage(const Message& message) {
    const auto keys = static_cast<UINT>(message.wParam);
    switch (message.id) {
        // On -1 Windows destroys the new window, and CreateWindowEx returns null.
        case WM_CREATE: return OnCreate(*message.Pointer<CREATESTRUCTA>()) ? 0 : -1;
        case WM_DESTROY: OnDestroy(); break;
        case WM_PAINT: {
            const PaintDc dc(window_);
            OnPaint(dc, dc.Dirty());
            break;
        }
        case WM_NCPAINT:
            // Under Wine the default takes a device context for the frame, a round trip to its server or
            // more, also where there is no frame to draw.
            if (!HasFrame(window_)) break;
            return Default(message);
        case WM_SIZE: OnSize(LOWORD(message.lParam), HIWORD(message.lParam)); break;
        case WM_COMMAND: OnCommand(Command(message)); break;
        case WM_TIMER: OnTimer(message.wParam); break;
        case WM_MOUSEMOVE: OnMouseMove(message.Point(), keys); break;
        case WM_LBUTTONDOWN: OnLeftButtonDown(message.Point(), keys); break;
        case WM_LBUTTONUP: OnLeftButtonUp(message.Point(), keys); break;
        case WM_LBUTTONDBLCLK: OnDoubleClick(message.Point(), keys); break;
        case WM_RBUTTONDOWN: OnRightButtonDown(message.Point(), keys); break;
        case WM_RBUTTONUP: OnRightButtonUp(message.Point(), keys); break;
        case WM_CAPTURECHANGED: OnCaptureLost(); break;
        default: return Default(message);
    }
    // Cases that break end here without the default procedure. An override that wants its effect
    // as well has to call Default itself.
    return 0;
}

LRESULT Window::Default(const Message& message) {
    return DefWindowProcA(window_, message.id, message.wParam, message.lParam);
}

bool Register(const WindowClass& windowClass) {
    const WNDCLASSA record{
        .style = windowClass.style,
        .lpfnWndProc = windowClass.procedure,
        .cbWndExtra = windowClass.extraBytes,
        .hInstance = ThisModule(),
        .hIcon = windowClass.icon,
        .hCursor = windowClass.cursor ? windowClass.cursor : LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground = windowClass.background,
        .lpszMenuName = windowClass.menu,
        .lpszClassName = windowClass.name,
    };
    // A class that exists already counts as success, but keeps its earlier settings; nothing from
    // this record is applied to it.
    return RegisterClassA(&record) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateChild(HWND parent, const char* className, int id, DWORD style, const RECT& rect, const char* text,
                 void* parameter) {
    // For a child window the menu argument carries the control's id.
    return CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                           Width(rect), Height(rect), parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ThisModule(), parameter);
}

RECT ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT RectInParent(HWND window) {
    RECT rect = WindowRect(window);
    // Given two points, the call treats them as a rectangle and keeps left and right in order even
    // when the parent is mirrored.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Place(HWND window, const RECT& rect) {
    MoveWindow(window, rect.left, rect.top, Width(rect), Height(rect), TRUE);
}

void CenterOnScreen(HWND window) {
    const RECT rect = WindowRect(window);
    // Never negative, so the top left corner stays on the screen: a window 1200 wide on a screen
    // of 1024 would start at -88 and starts at 0.
    const int x = std::max((GetSystemMetrics(SM_CXSCREEN) - Width(rect)) / 2, 0);
    const int y = std::max((GetSystemMetrics(SM_CYSCREEN) - Height(rect)) / 2, 0);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Invalidate(HWND window) {
    // To InvalidateRect a null window means every window on the screen.
    if (window) InvalidateRect(window, nullptr, TRUE);
}

std::string WindowText(HWND window) {
    // The messages, unlike GetWindowText, also reach the controls of another process.
    std::string text(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), '\0');
    // The size passed counts the closing null, which lands on the string's own terminator. The
    // length reported before may exceed the real one, so the string is cut to the count copied.
    text.resize(SendMessageA(window, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data())));
    return text;
}

void ReplaceEditText(HWND edit, const std::string& text) {
    // 0 to -1 selects the whole text, which the replacement then overwrites.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    // FALSE means that the user cannot undo the replacement.
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

std::string ClassName(HWND window) {
    char name[256] = {};
    // On failure the buffer stays zeroed and the result is an empty string.
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool IsDialog(HWND window) {
    return ClassName(window) == kDialogClass;
}

void SetFont(HWND window, HFONT font) {
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool IsKeyDown(int virtualKey) {
    // The top bit means down and makes the value negative. The state is that of the last input
    // message this thread took, not of this instant.
    return GetKeyState(virtualKey) < 0;
}

}  // namespace win
