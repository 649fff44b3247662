// The two flags that end long operations and worker loops. Any thread may read and set them.
#pragma once

#include <atomic>

namespace corvel {

// Cleared by a long operation when it starts; set by Escape, by a failing worker and while previews are
// being cancelled.
inline std::atomic<bool> AbortFlag;

// Set once when the editor closes; never cleared.
inline std::atomic<bool> QuitFlag;

// AbortFlag, in the form that plug-ins get as their is-aborted callback.
int IsAborted();

// For long operations on the main thread: turns Escape into AbortFlag, drops other typing, lets windows
// repaint, and answers AbortFlag.
bool CheckUserAbort();

}  // namespace corvel
