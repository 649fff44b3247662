/*
 * Holds back typed values so that a burst of keystrokes reaches the controller as one change.
 * OnControlChanged notes the kind and restarts a timer; the tick, or ApplyPending before it, stops
 * the timer and applies that kind. A page keeps a single pending kind, so a later change replaces
 * one still waiting.
 */
#include "plugins/effects/glyphfx/editor/base_page.h"

#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "callback/include/texts.h"

namespace glyphfx {

void CBasePage::AddToSheet(kit::Sheet& sheet) {
    initialised_ = timerRunning_ = fromSpin_ = suppressed_ = false;
    pendingKind_ = 0;
    sheet.AddPage(*this);
    sheet.SetActivePage(*this);
}

void CBasePage::OnInit() {
    initialised_ = true;
}

bool CBasePage::StopFeedbackTimer() {
    if (!timerRunning_) return false;
    KillTimer(Hwnd(), kFeedbackTimer);
    timerRunning_ = false;
    return true;
}

void CBasePage::OnControlChanged(int kind) {
    pendingKind_ = kind;
    if (!initialised_ || suppressed_) return;
    StopFeedbackTimer();
    if (fromSpin_) {
        fromSpin_ = false;
        Apply(pendingKind_);
        return;
    }
    controller_.SetFeedbackTimer(false);
    SetTimer(Hwnd(), kFeedbackTimer, kFeedbackMs, nullptr);
    timerRunning_ = true;
}

void CBasePage::ApplyPending() {
    // A running timer is the sign that a value still waits, so one already applied is not applied
    // again.
    if (StopFeedbackTimer()) Apply(pendingKind_);
}

void CBasePage::OnTimer(UINT_PTR id) {
    if (id != kFeedbackTimer) return;
    // A Windows timer repeats until killed; left running, it would apply the value every second.
    StopFeedbackTimer();
    Apply(pendingKind_);
}

void CBasePage::PrepareSpins(std::initializer_list<int> ids) const {
    for (const int id : ids) {
        Send(id, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000);
        Send(id, UDM_SETPOS32, 0, 0);
    }
}

bool CBasePage::OnFrameSlider(int sliderId, int code) {
    const int position = static_cast<int>(Send(sliderId, TBM_GETPOS));
    if (code == TB_THUMBTRACK) {
        // exchange returns the old flag, so only the first tracking message of a drag begins the
        // scrub.
        if (!std::exchange(dragging_, true)) {
            controller_.BeginScrub();
        } else {
            controller_.SetCurrentFrame(position);
        }
        return false;
    }
    if (code != TB_ENDTRACK) return false;
    dragging_ = false;
    controller_.ScrubToFrame(position);
    return true;
}

void CBasePage::SetCaptions(std::initializer_list<std::pair<int, unsigned>> captions) {
    for (const auto& [control, text] : captions) SetText(control, MyLoadString(TextId{text}));
}

}  // namespace glyphfx
