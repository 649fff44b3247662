// Starts, polls and stops the playback devices. Main thread.
#pragma once

#include <atomic>

namespace corvel {

inline std::atomic<bool> IsPlaying;  // any thread may read it

// The range last queued on each playlist, in ms; a loop plays it again.
inline int VideoPlayStart, VideoPlayEnd;
inline int AudioPlayStart, AudioPlayEnd;

// Gives both media the same range.
void SetPlayRange(int startMs, int endMs);

// Set after StartPlayback by whoever plays the item that lies alone in the preview area, so that positions
// are mapped back to it; and, for a bin item, so that the composition's cursor stays where it is.
inline bool ItemPlayMode;
inline bool ItemPlayCursorOff;

enum class PlayCommand {
    Play,              // from the current position; a selected bin item is played by the floater
    ControllerPlay,    // the same, asked for by the outside playlist controller
    CurrentSelection,  // the play area, or the floater's trim of a bin clip
    SelectionOrTrim,   // the same, with a composition clip's trim too
    EntireProject,
};

// A play command of the main window. While something plays it only stops that.
void RunPlayCommand(PlayCommand command);

// The first steps of every play: waits for the preview workers, and stops what plays. True when nothing
// played, so that the caller is to fill the playlists, set the play ranges and call StartPlayback.
bool BeginPlay();

// Queues the play ranges on the open playlists and starts them.
bool StartPlayback();

// Stops the devices and the shuttle; harmless when nothing plays. With `loop`, the range starts over
// instead while the devices still report a position; false when that failed.
bool StopPlayback(bool loop = false);

// For the idle loop, every 20 ms while IsPlaying: follows the devices with the cursor, the floater and the
// VU meter, and stops or loops at the end. False when the end was reached.
bool PollPlayback(bool updateUi = true);

// Captions the play buttons of the toolbar and the floater "Stop" or "Play". The shuttle calls it too.
void ShowPlayButtons(bool playing);

void UpdatePlaybackVUMeter();
void ShowPlayPosition(int frame);

// Closes the chosen playlists and opens them again over the play range, around a real-time print to tape.
bool ResetPlaylists(bool video, bool audio, bool tapeOpen);

// Opens the outside playlist controller's shared memory when there is one.
void OpenPlaylistController();

}  // namespace corvel
