// Moving the current position without playback: the shuttle and goto.
#pragma once

namespace corvel {

// The position moves by `frames` (negative: backwards) once in `frameTimes` frame durations.
struct ShuttlePace {
    int frames = 0;
    int frameTimes = 1;

    bool operator==(const ShuttlePace&) const = default;
};
ShuttlePace PaceOfShuttleLevel(int level);

// Applies ShuttleLevel (0...14, 7 at rest), which the caller has set.
void SetShuttleSpeed();

// Ends the stepping, if any, and puts ShuttleLevel and the shuttle bar at rest. Part of stopping playback.
void StopShuttle();

// The shuttle's timer posts this message to the composition window, which answers with RunShuttleTicks.
inline constexpr unsigned kShuttleTickMessage = 0x8001;
void RunShuttleTicks();

// Applies a scroll-bar code of the shuttle bar.
void ScrollShuttle(int code, int thumb);

// Moves the position to a frame within the composition, scrolls it into view and previews it.
void GotoPosition(int frame);

}  // namespace corvel
