// A window full of controls. With WS_VSCROLL it scrolls by its bar, the wheel and the right button; what is
// typed into its fields is applied after a pause, or when the field is left.
#pragma once

#include <optional>

#include "libs/win/dialog.h"

namespace win {

class FormWindow : public Window {
public:
    void Relayout();
    int ContentHeight() const { return contentHeight_; }
    // Applies what is being typed, if anything.
    void FinishTyping();
    void DropTyping();

protected:
    static constexpr UINT_PTR kTypingTimer = 1;

    Controls Items() const { return Controls(Hwnd()); }

    // Places the controls from `top` down, and answers the bottom of the last.
    virtual int Arrange(int width, int top) = 0;
    int ScrollPosition() const { return scroll_; }
    void ScrollTo(int position);

    virtual void ApplyField(int /*id*/) {}
    virtual void StartTypingTimer(UINT delayMs) { SetTimer(Hwnd(), kTypingTimer, delayMs, nullptr); }
    // For the notifications of an edit field.
    void WatchTyping(const Command& command, UINT delayMs);
    // Leaves a field alone while the user types in it.
    void WriteField(int id, const std::string& text);

    // From a slider or spinner; `code` is an SB_ or TB_ value.
    virtual void OnScroll(int /*id*/, int /*code*/) {}

    LRESULT OnMessage(const Message& message) override;
    void OnSize(int, int) override { Relayout(); }
    void OnTimer(UINT_PTR) override { FinishTyping(); }
    void OnRightButtonDown(POINT point, UINT keys) override;
    void OnRightButtonUp(POINT point, UINT keys) override;
    void OnMouseMove(POINT point, UINT keys) override;
    void OnCaptureLost() override { dragY_.reset(); }

    int lineStep_ = 1;
    int pageStep_ = 10;

private:
    bool Scrolls() const;
    int Reachable(int position) const;

    int contentHeight_ = 0;
    int scroll_ = 0;
    std::optional<int> dragY_;
    int typedField_ = 0;
    bool writing_ = false;
};

// Where a scroll code takes one of a window's own bars; the caller keeps the answer in range.
int ScrolledPosition(HWND window, int bar, int code, int lineStep, int pageStep);
// A bar that is not needed stays, disabled.
void SetScrollBar(HWND window, int bar, int length, int visibleLength, int position);

}  // namespace win
