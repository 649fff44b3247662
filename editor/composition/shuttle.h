// Moving the current position without playback: the shuttle and goto.
#pragma once

namespace corvel {

// Applies ShuttleLevel (0...14, 7 at rest), which the caller has set.
void SetShuttleSpeed();

// Ends the stepping, if any, and puts ShuttleLevel and the shuttle bar at rest. Part of stopping playback.
void StopShuttle();

// Applies a scroll-bar code of the shuttle bar.
void ScrollShuttle(int code, int thumb);

// Moves the position to a frame within the composition, scrolls it into view and previews it.
void GotoPosition(int frame);

}  // namespace corvel
