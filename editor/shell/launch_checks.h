#pragma once

namespace corvel {

// Owned by the running editor's main thread until its process ends.
inline constexpr char kRunningMutexName[] = "CorvelEditorRunning";

// Whether the editor is to start: no other is running, and the machine suits it or the user insists.
bool MayStart();

}  // namespace corvel
