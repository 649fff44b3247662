#include "editor/bins/monitors/cursor_picture.h"

#include <windows.h>

#include <utility>

#include "editor/bins/monitors/preview.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr UINT kRestDelayMs = 30;

const DWORD mainThread = GetCurrentThreadId();
UINT_PTR timer = 0;
int shownFrame = -1;  // the cursor that the monitor's picture stands for
bool stale = false;   // the program changed under it since
bool chosen = false;  // a picture was asked for since the last rest

// Not while a button is held: a drag shows pictures of its own.
void CALLBACK AtRest(HWND, UINT, UINT_PTR, DWORD) {
    if (win::IsKeyDown(VK_LBUTTON) || win::IsKeyDown(VK_RBUTTON)) return;
    KillTimer(nullptr, std::exchange(timer, 0));
    const bool wanted =
        !std::exchange(chosen, false) && (std::exchange(stale, false) || CursorFrame != shownFrame);
    shownFrame = CursorFrame;
    // While playing, the device shows what plays.
    if (wanted && !IsPlaying) {
        PreviewAtPosition(FramesToMs(CursorFrame), kScrubVideo, false);
        chosen = stale = false;
    }
}

void Schedule() {
    if (!timer) timer = SetTimer(nullptr, 0, kRestDelayMs, AtRest);
}

}  // namespace

void ShowCursorPictureSoon(CursorChange change) {
    if (GetCurrentThreadId() != mainThread) return;
    if (change == CursorChange::ProgramChanged) {
        stale = true;
        chosen = false;
    }
    Schedule();
}

void NotePlaybackPictureChosen() {
    if (GetCurrentThreadId() != mainThread) return;
    chosen = true;
    stale = false;
    Schedule();
}

}  // namespace corvel
