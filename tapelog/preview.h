// Preview plays the selected clip rows from tape, one after the other, on a thread of its own.
#pragma once

namespace tape {

// On the window's thread, when no preview runs.
void StartPreview();
// Ends a running preview and waits for its thread, letting the messages it sends through.
void EndPreview();

}  // namespace tape
