// Window objects put onto the controls that a dialog template made, and the notifications that the
// parent hands back to them.
#pragma once

#include <functional>

#include "libs/win/window.h"

namespace kit {

// Subclasses one control. Its messages reach OnMessage first; Default gives them to the control's own
// procedure. The object must outlive its attachment; it detaches itself when either goes.
class Control : win::Pinned {
public:
    Control() = default;
    virtual ~Control() { Detach(); }

    bool Attach(HWND window);
    bool Attach(HWND parent, int id) { return Attach(GetDlgItem(parent, id)); }
    void Detach();

    HWND Hwnd() const { return window_; }
    int Id() const { return GetDlgCtrlID(window_); }
    void Invalidate(bool erase = true) const { InvalidateRect(window_, nullptr, erase); }
    void Repaint(bool erase = false) const {
        Invalidate(erase);
        UpdateWindow(window_);
    }

    // The control attached to a window, or null.
    static Control* From(HWND window);
    // Gives a parent's WM_DRAWITEM, WM_COMMAND, WM_HSCROLL, WM_VSCROLL and WM_NOTIFY to the attached control
    // that sent it. True when that control took it, with the answer in `result`.
    static bool Reflect(const win::Message& message, LRESULT& result);

protected:
    virtual LRESULT OnMessage(const win::Message& message) { return Default(message); }
    LRESULT Default(const win::Message& message) const;

    // Reflected notifications; each answers whether it took the notification.
    virtual bool OnDrawItem(const DRAWITEMSTRUCT&) { return false; }
    // `code` is the BN_, EN_, CBN_ or STN_ notification code.
    virtual bool OnCommandCode(int /*code*/) { return false; }
    // `code` is an SB_ or TB_ value.
    virtual bool OnScrollCode(int /*code*/, int /*position*/) { return false; }
    virtual bool OnNotify(const NMHDR&, LRESULT& /*result*/) { return false; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);

    HWND window_ = nullptr;
};

// A control whose notifications go to functions, for controls that need no type of their own.
class Relay : public Control {
public:
    std::function<void(int code)> onCommand;
    std::function<void(int code, int position)> onScroll;

protected:
    bool OnCommandCode(int code) override {
        if (!onCommand) return false;
        onCommand(code);
        return true;
    }
    bool OnScrollCode(int code, int position) override {
        if (!onScroll) return false;
        onScroll(code, position);
        return true;
    }
};

}  // namespace kit
