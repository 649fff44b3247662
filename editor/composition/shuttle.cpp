/*
 * Moves the position cursor at a chosen speed in either direction, previewing as it goes.
 * ScrollShuttle sets ShuttleLevel and SetShuttleSpeed turns it into a periodic timer, whose
 * callback does no more than count ticks and post a message. RunShuttleTicks takes the counted
 * ticks and moves the cursor, and StopShuttle ends the timer and resets the level. The tick
 * counter is the state shared with the timer's thread, hence atomic.
 */
#include "editor/composition/shuttle.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "editor/bins/monitors/preview.h"
#include "editor/composition/feedback.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/engine/playback.h"
#include "editor/engine/zones.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr int kFastestLevel = 14;

UINT timer = 0;
std::atomic<int> dueTicks;

// On the timer's own thread. One message stands for all the ticks that pass before it is handled.
void CALLBACK ShuttleTimerProc(UINT, UINT, DWORD_PTR window, DWORD_PTR, DWORD_PTR) {
    // Posts when the count leaves 0; RunShuttleTicks sets it back to 0, which lets the next tick
    // post again.
    if (dueTicks++ == 0) PostMessageA(reinterpret_cast<HWND>(window), kShuttleTickMessage, 0, 0);
}

void KillShuttleTimer() {
    if (timer) timeKillEvent(std::exchange(timer, 0));
    // Cleared after the kill: with TIME_KILL_SYNCHRONOUS no callback runs once timeKillEvent has
    // returned, so the count stays 0.
    dueTicks = 0;
}

void ShowLevelOnBar() {
    if (ShuttleBar) SetScrollPos(ShuttleBar, SB_CTL, ShuttleLevel, TRUE);
}

std::string SpeedText(ShuttlePace pace) {
    return pace.frameTimes > 1 ? media::Format("%i/%i", pace.frames, pace.frameTimes)
                               : media::Format("%i", pace.frames);
}

}  // namespace

// Each level away from the stop doubles the speed. Distances 1, 2 and 3 give one frame per 8, 4
// and 2 frame times; 4, 5 and 6 give steps of 1, 2 and 4 frames.
ShuttlePace PaceOfShuttleLevel(int level) {
    const int distance = std::abs(level - kShuttleStopped);
    const int direction = level < kShuttleStopped ? -1 : 1;
    if (distance == 0) return {};
    return distance < 4 ? ShuttlePace{direction, 1 << (4 - distance)}
                        : ShuttlePace{direction * (1 << (distance - 4))};
}

void SetShuttleSpeed() {
    ShuttleLevel = std::clamp(ShuttleLevel, 0, kFastestLevel);
    const ShuttlePace pace = PaceOfShuttleLevel(ShuttleLevel);
    ShowLevelOnBar();
    KillShuttleTimer();
    if (pace.frames == 0) {
        // StopPlayback brings only a shuttle that it finds running to rest, and the play buttons with it.
        --ShuttleLevel;
        // The level now differs from kShuttleStopped, so StopShuttle gets past its early return
        // and puts it right.
        StopPlayback();
    } else {
        if (const int rate = AudioPlaylistFormats[CurrentQuality].SamplesPerSecond; rate > 0) {
            // The sound follows the speed up to double. At 48000 samples, a pace of 1/4 gives
            // 12000, and a step of 8 frames gives 96000.
            SetScrubSampleRate(rate * std::min(std::abs(pace.frames), 2) / pace.frameTimes);
        }
        // At 25 frames per second this is 40 ms, so a pace of 1/8 ticks each 320 ms. Faster paces
        // keep the 40 ms and take larger steps.
        const int frameMs = std::max(1, static_cast<int>(1000 / ProjectFrameRate()));
        timer = timeSetEvent(frameMs * pace.frameTimes, 0, ShuttleTimerProc,
                             reinterpret_cast<DWORD_PTR>(CompositionWindow),
                             TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
        PreviewComposition(FramesToMs(CursorFrame));
        ShowPlayButtons(true);
    }
    ShowStatusHelp(Help::ShuttleSpeed, SpeedText(pace));
}

void StopShuttle() {
    KillShuttleTimer();
    // A shuttle already at rest leaves the bar, the play buttons and the status text alone.
    if (std::exchange(ShuttleLevel, kShuttleStopped) == kShuttleStopped) return;
    ShowLevelOnBar();
    ShowPlayButtons(false);
    ShowStatusHelp(Help::ShuttleSpeed, SpeedText({}));
}

void RunShuttleTicks() {
    const int ticks = dueTicks.exchange(0);
    // A message posted before the timer was killed can still arrive; it finds no ticks or no timer
    // and is dropped.
    if (ticks == 0 || !timer) return;
    // Behind a message, which an earlier tick may have raised, each tick would put up another on top of it.
    if (!IsWindowEnabled(CompositionWindow)) return StopShuttle();
    if (IsPlaying) {
        KillShuttleTimer();
        SendCommand(IDM_PLAY);
        return;
    }
    const int step = PaceOfShuttleLevel(ShuttleLevel).frames;
    // Makes up for ticks that passed unhandled: three of them with a step of 4 take frame 100 to
    // 112.
    const int frame = CursorFrame + ticks * step;
    const int endFrame = CompositionEndFrame();
    // Kept from exceeding the end, so the two limits never cross.
    const int startFrame = std::min(MsToFrames(CompositionStartMs()), endFrame);
    if (step > 0 ? frame > endFrame : frame < startFrame) {
        // The step was read beforehand, because this resets the level it came from.
        StopShuttle();
        DrawPositionCursor(FramesToMs(step > 0 ? endFrame : startFrame));
        SendCommand(step > 0 ? IDM_PROJECT_END : IDM_PROJECT_BEGINNING);
        return;
    }
    DrawPositionCursor(FramesToMs(frame));
    PreviewComposition(FramesToMs(frame));
}

void ScrollShuttle(int code, int thumb) {
    int level = ShuttleLevel;
    switch (code) {
        case SB_LINELEFT:
        case SB_PAGELEFT: --level; break;
        case SB_LINERIGHT:
        case SB_PAGERIGHT: ++level; break;
        // Letting go of the thumb brings the shuttle to a stop.
        case SB_THUMBPOSITION: level = kShuttleStopped; break;
        case SB_THUMBTRACK: level = thumb; break;
        case SB_LEFT: level = 0; break;
        case SB_RIGHT: level = kFastestLevel; break;
        default: return;
    }
    // A step past either end is ignored, so the running timer is not restarted.
    if (level < 0 || level > kFastestLevel) return;
    ShuttleLevel = level;
    SetShuttleSpeed();
}

void GotoPosition(int frame) {
    // The inner max keeps the upper limit from falling below 0, which clamp requires.
    frame = std::clamp(frame, 0, std::max(CompositionEndFrame(), 0));
    const int timeMs = FramesToMs(frame);
    RevealFrame(frame);
    DrawPositionCursor(timeMs);
    ShowPositionOnFloater(timeMs);
    PreviewComposition(timeMs);
}

}  // namespace corvel
