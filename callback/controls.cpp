/*
 * Runs two child controls, a draggable split bar and a pair of repeating arrows, which act on
 * their parent through synchronous messages. Both keep their state only while the mouse button is
 * down and hold the mouse capture for that time. Losing the capture is the common end of a drag or
 * a press, whether the button was released or something else took the mouse, so the cleanup sits
 * there.
 */
#include "callback/include/controls.h"

#include <algorithm>
#include <optional>

#include "libs/win/window.h"

namespace {

// The brush that the parent gives its labels; the device context gets their text colour.
HBRUSH ParentColors(HWND control, HDC dc) {
    return reinterpret_cast<HBRUSH>(SendMessageA(GetParent(control), WM_CTLCOLORSTATIC,
                                                 reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
}

// While it is dragged the bar itself shows where it will drop.
class SplitBar final : public win::Window {
    void OnPaint(HDC dc, const RECT&) override {
        constexpr int kGripWidth = 32;
        const RECT client = win::ClientRect(Hwnd());
        // This must precede GetTextColor below, because the parent sets the text colour in dc
        // while it answers.
        FillRect(dc, &client, ParentColors(Hwnd(), dc));
        win::FillSolid(dc, win::MakeRect((client.right - kGripWidth) / 2, client.bottom / 2, kGripWidth, 1),
                       GetTextColor(dc));
    }

    void OnLeftButtonDown(POINT point, UINT) override {
        // The parent's whole client area is the default, for a parent that leaves the limits
        // alone. drag_ has to be filled before Tell, which passes the address of its limits.
        drag_ = Drag{point.y, win::RectInParent(Hwnd()).top, win::ClientRect(GetParent(Hwnd()))};
        Tell(kSplitBarLimits, reinterpret_cast<LPARAM>(&drag_->limits));
        SetCapture(Hwnd());
    }

    void OnMouseMove(POINT point, UINT) override {
        if (!drag_) return;
        // The point is relative to the bar, which moves along. With the bar at 100, a grip of 3
        // and the mouse at 8, the new top is 105; the same mouse position then reads 3 and gives
        // 105 again.
        const LONG top = win::RectInParent(Hwnd()).top + point.y - drag_->grip;
        // If the limits are the wrong way round, the upper one wins.
        MoveTo(std::max(drag_->limits.top, std::min(top, drag_->limits.bottom)));
    }

    void OnLeftButtonUp(POINT point, UINT keys) override {
        if (!drag_) return;
        OnMouseMove(point, keys);
        // The top is read before the capture goes, since OnCaptureLost puts the bar back where the
        // drag began. The parent then gets the dropped position and has to move the bar there
        // itself.
        const LONG top = win::RectInParent(Hwnd()).top;
        ReleaseCapture();
        Tell(kSplitBarMoved, top);
    }

    void OnCaptureLost() override {
        // The exchange empties drag_ before the bar moves, so later mouse messages no longer drag
        // it.
        if (drag_) MoveTo(std::exchange(drag_, std::nullopt)->startTop);
    }

    void MoveTo(LONG top) {
        SetWindowPos(Hwnd(), HWND_TOP, win::RectInParent(Hwnd()).left, top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void Tell(UINT message, LPARAM value) {
        SendMessageA(GetParent(Hwnd()), message, GetDlgCtrlID(Hwnd()), value);
    }

    struct Drag {
        LONG grip;
        LONG startTop;
        RECT limits;
    };
    std::optional<Drag> drag_;
};

class Spinner final : public win::Window {
    static constexpr UINT_PTR kRepeatTimer = 1;
    static constexpr UINT kFirstRepeatMs = 400;
    static constexpr UINT kRepeatMs = 60;

    LRESULT OnMessage(const win::Message& message) override {
        // The ink depends on the enabled state and the arrows' places on the size, so either
        // change needs a full repaint.
        if (message.id == WM_ENABLE || message.id == WM_SIZE) win::Invalidate(Hwnd());
        return Window::OnMessage(message);
    }

    void OnPaint(HDC dc, const RECT&) override {
        const RECT client = win::ClientRect(Hwnd());
        FillRect(dc, &client, ParentColors(Hwnd(), dc));
        const COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
        const COLORREF ink = IsWindowEnabled(Hwnd()) ? GetTextColor(dc) : gray;
        const int middle = client.bottom / 2;
        // The cells overlap by one row so that their frames share a line: at height 20 the upper
        // covers rows 0 to 10 and the lower 10 to 19.
        DrawArrow(dc, {0, 0, client.right, middle + 1}, SB_LINEUP, ink, gray);
        DrawArrow(dc, {0, middle, client.right, client.bottom}, SB_LINEDOWN, ink, gray);
    }

    void DrawArrow(HDC dc, const RECT& cell, int direction, COLORREF ink, COLORREF edge) const {
        (held_ == direction ? win::FillSolid : win::FrameSolid)(dc, cell, edge);
        // A cell 9 wide and 11 high gives min(7, 3) = 3 rows, which are 1, 3 and 5 pixels wide in
        // the up arrow. Tiny cells still get 2 rows.
        const int rows = std::clamp(std::min(win::Height(cell) - 4, (win::Width(cell) - 3) / 2), 2, 4);
        const int top = cell.top + (win::Height(cell) - rows) / 2;
        for (int row = 0; row < rows; ++row) {
            const int reach = direction == SB_LINEUP ? row : rows - 1 - row;
            win::FillSolid(dc, win::MakeRect(cell.right / 2 - reach, top + row, 2 * reach + 1, 1), ink);
        }
    }

    void OnLeftButtonDown(POINT point, UINT) override {
        SetCapture(Hwnd());
        held_ = point.y < win::ClientRect(Hwnd()).bottom / 2 ? SB_LINEUP : SB_LINEDOWN;
        win::Invalidate(Hwnd());
        // The first step comes with the press itself, and the longer first delay lets a short
        // click make just one.
        Step(kFirstRepeatMs);
    }

    // In a class with CS_DBLCLKS the second of two quick presses arrives as a double-click, and
    // would otherwise make no step.
    void OnDoubleClick(POINT point, UINT keys) override { OnLeftButtonDown(point, keys); }

    void OnTimer(UINT_PTR) override { Step(kRepeatMs); }

    void OnLeftButtonUp(POINT, UINT) override {
        if (held_) ReleaseCapture();
    }

    void OnCaptureLost() override {
        // This also ends the repetition, as Step does nothing more without a held arrow.
        held_.reset();
        KillTimer(Hwnd(), kRepeatTimer);
        win::Invalidate(Hwnd());
    }

    // The timer restarts after the parent has acted, so that a slow step is not repeated by its slowness.
    // Behind a dialog that a step or a key has raised, the steps would go on unseen, and could keep the
    // queue so busy that the dialog never gets to show itself.
    void Step(UINT nextMs) {
        KillTimer(Hwnd(), kRepeatTimer);
        if (held_ && !IsWindowEnabled(GetAncestor(Hwnd(), GA_ROOT))) {
            ReleaseCapture();
            return;
        }
        if (held_) SendMessageA(GetParent(Hwnd()), WM_VSCROLL, *held_, reinterpret_cast<LPARAM>(Hwnd()));
        // The parent's handler may have ended the press or destroyed the control, so both are
        // tested again before the timer starts.
        if (held_ && Hwnd()) SetTimer(Hwnd(), kRepeatTimer, nextMs, nullptr);
    }

    // Empty means that no arrow is held. SB_LINEUP is 0, so test for presence, not for the value.
    std::optional<int> held_;
};

}  // namespace

LRESULT CALLBACK GrabAVsplitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::Window::Procedure<SplitBar>(window, message, wParam, lParam);
}

LRESULT CALLBACK OndrelMicroScrollWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::Window::Procedure<Spinner>(window, message, wParam, lParam);
}

void RegisterCallbackControls() {
    win::Register({.name = kSpinnerClass, .procedure = OndrelMicroScrollWndProc, .style = CS_GLOBALCLASS});
    // The grip is centred, so a change of width must repaint the whole bar; hence CS_HREDRAW.
    win::Register({.name = kSplitBarClass,
                   .procedure = GrabAVsplitWndProc,
                   .style = CS_GLOBALCLASS | CS_HREDRAW,
                   .cursor = LoadCursorA(nullptr, IDC_SIZENS),
                   .background = GetSysColorBrush(COLOR_BTNFACE)});
}
