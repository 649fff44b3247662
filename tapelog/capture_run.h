// A batch capture: the checks before it, and the thread that captures the checked clip rows from tape
// through the recording devices, one after the other.
#pragma once

namespace tape {

// On the window's thread, when nothing runs. Leaves RunIdle clear when the run thread has started.
void StartCaptureRun();
// Ends what the active row's recorders and files are doing.
void StopRunMedia();
// Waits for the last run thread, letting the messages it sends through.
void EndCaptureRun();

// Watches the positions of the running recorders, from the job's start to its end.
void StartPositionWatcher();
void StopPositionWatcher();

}  // namespace tape
