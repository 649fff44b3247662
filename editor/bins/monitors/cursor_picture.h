// The playback monitor follows the cursor. Once the buttons are up after a command that moved the cursor or
// changed the program under it, the monitor shows the composition at the cursor, unless the command asked
// for a picture of its own. Main thread only; calls from other threads are ignored.
#pragma once

namespace corvel {

enum class CursorChange { Moved, ProgramChanged };

void ShowCursorPictureSoon(CursorChange change);

// A picture was asked of the playback monitor: it stands for the cursor where that comes to rest.
void NotePlaybackPictureChosen();

}  // namespace corvel
