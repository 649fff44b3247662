// Windows as objects: one window procedure, and a short handler for each message.
#pragma once

#include <memory>
#include <string>

#include "libs/win/gdi.h"

namespace win {

struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;

    template <typename T>
    T* Pointer() const {
        return reinterpret_cast<T*>(lParam);
    }
    POINT Point() const { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }
};

// WM_COMMAND taken apart.
struct Command {
    explicit Command(const Message& message)
        : id(LOWORD(message.wParam)), code(HIWORD(message.wParam)), lParam(message.lParam) {}

    HWND Control() const { return reinterpret_cast<HWND>(lParam); }

    int id;
    int code;
    LPARAM lParam;
};

// Base of every window type. The object is made at WM_NCCREATE and lives until the window is destroyed
// and its last handler has returned, so a handler may destroy its own window. GWLP_USERDATA is taken.
class Window : Pinned {
public:
    virtual ~Window() = default;

    // Null once the window is destroyed.
    HWND Hwnd() const { return window_; }

    // The procedure to register for windows of type T. T is constructed from the window's CREATESTRUCTA
    // if it has such a constructor.
    template <typename T>
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
        const Message message{id, wParam, lParam};
        if (id == WM_NCCREATE) {
            if constexpr (std::is_constructible_v<T, const CREATESTRUCTA&>) {
                Bind(window, std::make_unique<T>(*message.Pointer<CREATESTRUCTA>()));
            } else {
                Bind(window, std::make_unique<T>());
            }
        }
        return Dispatch(window, message);
    }

    // The object behind a window that was made with Procedure; null when it is gone or no T.
    template <typename T>
    static T* From(HWND window) {
        return dynamic_cast<T*>(Bound(window));
    }

protected:
    // Sees every message first. Override it for messages that have no handler below, and pass the rest on.
    virtual LRESULT OnMessage(const Message& message);
    // What Windows does with a message; a superclassed control calls its original procedure here.
    virtual LRESULT Default(const Message& message);

    virtual bool OnCreate(const CREATESTRUCTA&) { return true; }
    virtual void OnDestroy() {}
    virtual void OnPaint(HDC, const RECT& /*dirty*/) {}
    virtual void OnSize(int /*width*/, int /*height*/) {}
    virtual void OnCommand(const Command&) {}
    virtual void OnTimer(UINT_PTR /*id*/) {}
    // Points are in client coordinates; `keys` holds MK_ flags.
    virtual void OnMouseMove(POINT, UINT /*keys*/) {}
    virtual void OnLeftButtonDown(POINT, UINT /*keys*/) {}
    virtual void OnLeftButtonUp(POINT, UINT /*keys*/) {}
    virtual void OnDoubleClick(POINT, UINT /*keys*/) {}
    virtual void OnRightButtonDown(POINT, UINT /*keys*/) {}
    virtual void OnRightButtonUp(POINT, UINT /*keys*/) {}
    virtual void OnCaptureLost() {}

private:
    static void Bind(HWND window, std::unique_ptr<Window> object);
    static Window* Bound(HWND window);
    static LRESULT Dispatch(HWND window, const Message& message);

    HWND window_ = nullptr;
    int depth_ = 0;
};

struct WindowClass {
    const char* name;
    WNDPROC procedure;
    UINT style = 0;
    int extraBytes = 0;
    HCURSOR cursor = nullptr;  // the arrow
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    const char* menu = nullptr;
};

// Registers for the calling module. True also when the class was registered before.
bool Register(const WindowClass& windowClass);

// A visible child window; null on failure.
HWND CreateChild(HWND parent, const char* className, int id, DWORD style = 0, const RECT& rect = {},
                 const char* text = "", void* parameter = nullptr);

RECT ClientRect(HWND window);
RECT WindowRect(HWND window);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window);
void Place(HWND window, const RECT& rect);
void CenterOnScreen(HWND window);
void Invalidate(HWND window);
std::string WindowText(HWND window);
// Replaces an edit field's whole text as typing would, so that its parent hears of it, and shows the new text
// from its first character, however far a longer one had scrolled the field. The caret is left at the start.
void ReplaceEditText(HWND edit, const std::string& text);
std::string ClassName(HWND window);
// The class of dialog boxes, and whether a window is one.
inline constexpr char kDialogClass[] = "#32770";
bool IsDialog(HWND window);
void SetFont(HWND window, HFONT font);
bool IsKeyDown(int virtualKey);

inline void PostCommand(HWND window, int id, LPARAM lParam = 0) {
    PostMessageA(window, WM_COMMAND, id, lParam);
}
inline LRESULT SendCommand(HWND window, int id, LPARAM lParam = 0) {
    return SendMessageA(window, WM_COMMAND, id, lParam);
}

}  // namespace win
