/*
 * Repeats SetTimer for as long as the user answers Retry; any other answer gives false and no
 * timer.
 */
#include "editor/ui/timers.h"

#include "callback/texts/timeline.h"
#include "editor/settings/messages.h"

namespace corvel {

bool StartTimer(HWND window, UINT_PTR id, UINT periodMs) {
    while (!SetTimer(window, id, periodMs, nullptr)) {
        if (AskMessage(Text::TooManyTimers, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return false;
    }
    return true;
}

}  // namespace corvel
