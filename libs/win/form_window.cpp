/*
 * Scrolls a window of controls and holds typed text back until it is to be applied. The bar, the
 * wheel and a right-button drag end in ScrollTo, which clamps through Reachable and moves the
 * child windows; Relayout places them anew and refits the bar. WatchTyping notes the field in
 * typedField_, where 0 means none, and FinishTyping hands it to ApplyField.
 */
#include "libs/win/form_window.h"

#include <algorithm>
#include <utility>

#include "libs/media/scope_exit.h"
#include "libs/win/gdi.h"

namespace win {
namespace {

constexpr int kPixelsPerWheelStep = 40;

}  // namespace

int ScrolledPosition(HWND window, int bar, int code, int lineStep, int pageStep) {
    SCROLLINFO info{.cbSize = sizeof info, .fMask = SIF_ALL};
    GetScrollInfo(window, bar, &info);
    switch (code) {
        case SB_LINEUP: return info.nPos - lineStep;
        case SB_LINEDOWN: return info.nPos + lineStep;
        case SB_PAGEUP: return info.nPos - pageStep;
        case SB_PAGEDOWN: return info.nPos + pageStep;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: return info.nTrackPos;
        case SB_TOP: return 0;
        case SB_BOTTOM: return info.nMax;
        default: return info.nPos;
    }
}

// The range is inclusive, and Windows stops the thumb at nMax - nPage + 1: a length of 500 with
// 200 visible gives 499 - 200 + 1 = 300, the limit that Reachable computes too.
// SIF_DISABLENOSCROLL keeps the bar, and with it the style that Scrolls reads, when everything
// fits.
void SetScrollBar(HWND window, int bar, int length, int visibleLength, int position) {
    const SCROLLINFO info{.cbSize = sizeof info,
                          .fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                          .nMax = std::max(length - 1, 0),
                          .nPage = static_cast<UINT>(visibleLength),
                          .nPos = position};
    SetScrollInfo(window, bar, &info, TRUE);
}

bool FormWindow::Scrolls() const {
    return GetWindowLongA(Hwnd(), GWL_STYLE) & WS_VSCROLL;
}

int FormWindow::Reachable(int position) const {
    return Scrolls() ? std::max(std::min<int>(position, contentHeight_ - ClientRect(Hwnd()).bottom), 0) : 0;
}

void FormWindow::Relayout() {
    const RECT client = ClientRect(Hwnd());
    // Arrange answers in window coordinates: with 120 scrolled away and a bottom at 380, the
    // height is 500.
    contentHeight_ = Arrange(client.right, -scroll_) + scroll_;
    ScrollTo(scroll_);
    if (Scrolls()) SetScrollBar(Hwnd(), SB_VERT, contentHeight_, client.bottom, scroll_);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::ScrollTo(int position) {
    const int before = std::exchange(scroll_, Reachable(position));
    if (before == scroll_) return;
    SetScrollPos(Hwnd(), SB_VERT, scroll_, TRUE);
    ScrollWindowEx(Hwnd(), 0, before - scroll_, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormWindow::WatchTyping(const Command& command, UINT delayMs) {
    if (command.code == EN_KILLFOCUS) FinishTyping();
    if (command.code != EN_CHANGE || writing_ || GetFocus() != command.Control()) return;
    typedField_ = command.id;
    StartTypingTimer(delayMs);
}

void FormWindow::FinishTyping() {
    // Cleared before ApplyField runs, because WriteField skips the field in typedField_ and so
    // could not write a corrected value back.
    const int id = typedField_;
    DropTyping();
    if (id != 0) ApplyField(id);
}

void FormWindow::DropTyping() {
    KillTimer(Hwnd(), kTypingTimer);
    typedField_ = 0;
}

void FormWindow::WriteField(int id, const std::string& text) {
    if (id == typedField_ || Items().GetText(id) == text) return;
    const media::ScopedValue writing(writing_, true);
    Items().SetText(id, text);
    if (GetFocus() == Items().Item(id))
        Items().Send(id, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
}

LRESULT FormWindow::OnMessage(const Message& message) {
    const int code = LOWORD(message.wParam);
    if (message.id == WM_MOUSEWHEEL) {
        // Multiplying first keeps the small deltas of fine wheels: 30 * 40 / 120 is 10 pixels,
        // while 30 / 120 would be 0.
        ScrollTo(scroll_ - GET_WHEEL_DELTA_WPARAM(message.wParam) * kPixelsPerWheelStep / WHEEL_DELTA);
    } else if (message.id != WM_VSCROLL && message.id != WM_HSCROLL) {
        return Window::OnMessage(message);
    } else if (message.lParam) {
        FinishTyping();
        OnScroll(GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam)), code);
    } else {
        ScrollTo(ScrolledPosition(Hwnd(), SB_VERT, code, lineStep_, pageStep_));
    }
    return 0;
}

void FormWindow::OnRightButtonDown(POINT point, UINT) {
    SetCapture(Hwnd());
    dragY_ = point.y;
}

void FormWindow::OnRightButtonUp(POINT, UINT) {
    if (dragY_) ReleaseCapture();
}

void FormWindow::OnMouseMove(POINT point, UINT) {
    // The content follows the pointer: from y 100 to 90 the position grows by 10. dragY_ advances
    // even at the limit, so turning back scrolls at once.
    if (dragY_) ScrollTo(scroll_ + std::exchange(*dragY_, point.y) - point.y);
}

}  // namespace win
