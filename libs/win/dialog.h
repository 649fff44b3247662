// Dialogs as objects, and typed access to their controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/win/window.h"

namespace win {

// The controls of a dialog, or of any other parent window, by id.
class Controls {
public:
    explicit Controls(HWND parent = nullptr) : parent_(parent) {}

    HWND Hwnd() const { return parent_; }
    HWND Item(int id) const { return GetDlgItem(parent_, id); }
    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendDlgItemMessageA(parent_, id, message, wParam, lParam);
    }

    void SetTitle(std::string_view text) const;
    std::string GetText(int id) const { return WindowText(Item(id)); }
    void SetText(int id, std::string_view text) const;
    // Nothing when the text is no number, or too large a one.
    std::optional<int> GetInt(int id) const;
    void SetInt(int id, int value) const { SetDlgItemInt(parent_, id, value, TRUE); }
    bool IsChecked(int id) const { return IsDlgButtonChecked(parent_, id) == BST_CHECKED; }
    void Check(int id, bool checked) const { CheckDlgButton(parent_, id, checked); }
    void Enable(int id, bool enabled) const { EnableWindow(Item(id), enabled); }
    void Show(int id, bool visible) const { ShowWindow(Item(id), visible ? SW_SHOW : SW_HIDE); }

    // Combo boxes. Indexes are -1 for none.
    int AddChoice(int id, std::string_view text, LPARAM data = 0) const;
    void ClearChoices(int id) const { Send(id, CB_RESETCONTENT); }
    int Choice(int id) const { return static_cast<int>(Send(id, CB_GETCURSEL)); }
    LPARAM ChoiceData(int id) const { return Send(id, CB_GETITEMDATA, Choice(id)); }
    void Choose(int id, int index) const { Send(id, CB_SETCURSEL, index); }

private:
    HWND parent_;
};

// What a modal box or dialog opened now should belong to: the calling thread's active window, which the user
// is looking at, else `fallback`. Owned by a window behind the active one, it could open out of sight.
HWND ModalOwner(HWND fallback);

// What a box of a thread without windows in sight, such as a device's reader, should belong to: the window
// that the user is looking at, when it is this program's and takes input, such as a dialog that a window of
// another thread opened. Null when there is none, or when the calling thread has windows in sight: owning a
// box across two threads' windows would join their input.
HWND FrontOwner();

// Gives `front`, a window of another thread that the calling thread's windows are to wait for, the boxes that
// threads without windows raised over the calling thread's windows before it came, such as a device reader's
// warning while `front` was being opened: they then block it and stay above it, and the one raised last takes
// the keyboard, as they would have had they come after it.
void HandBoxesTo(HWND front);

// While it lives, a press on a disabled window of the calling thread brings the window that blocks it to
// the front again, with the windows that own it: a window manager raises the window clicked, disabled or
// not. The one that blocks is the thread's active window, else the active window of `front`'s thread.
class ModalKeptInFront : Pinned {
public:
    // `front` may be a window of another thread that the calling thread's windows are disabled for, such
    // as a modeless window on a thread of its own. Owning them across threads would join the two threads'
    // input, so that one that waits would stall the other. So `front` stays topmost instead, with the
    // windows that it owns: the window manager raises windows for presses that never reach the program,
    // on their captions and frames and by its own keys.
    explicit ModalKeptInFront(HWND front = nullptr);
    ~ModalKeptInFront();

private:
    static LRESULT CALLBACK OnMouse(int code, WPARAM message, LPARAM parameter);

    HWND front_;
    HWND outerFront_;
    HHOOK mouseHook_;
};

// Disables the calling thread's visible windows but one for a scope, as a task-modal box would; the owner
// of a modal dialog is disabled by the dialog itself. A click on a window that the modal one blocks brings
// that one to the front again.
class ThreadWindowsDisabled : Pinned {
public:
    explicit ThreadWindowsDisabled(HWND except);
    ~ThreadWindowsDisabled();

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM parameter);

    HWND except_;
    std::vector<HWND> disabled_;
    ModalKeptInFront inFront_;
};

// Base of every dialog type. The object belongs to its caller and must outlive the window.
class Dialog : public Controls, Pinned {
public:
    virtual ~Dialog() = default;

    // Both take a template of the calling module.
    INT_PTR RunModal(const char* templateName, HWND owner);
    HWND CreateModeless(const char* templateName, HWND owner);

    // For other ways of starting a dialog: the procedure, whose parameter is the Dialog's address.
    static INT_PTR CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

protected:
    // Sees every message first and answers as a dialog procedure does.
    virtual INT_PTR OnMessage(const Message& message);

    virtual void OnInit() {}
    // Every command but IDOK and IDCANCEL.
    virtual void OnCommand(const Command&) {}
    virtual void OnOk() { End(IDOK); }
    virtual void OnCancel() { End(IDCANCEL); }
    // From a scroll bar, slider or spinner; `code` is an SB_ or TB_ value.
    virtual void OnScroll(int /*id*/, int /*code*/) {}
    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual void OnDestroy() {}

    void End(INT_PTR result);

private:
    bool modeless_ = false;
};

}  // namespace win
