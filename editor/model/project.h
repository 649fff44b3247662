#pragma once

#include <string>

namespace corvel {

// Also the name of the project's folder inside each media directory.
inline std::string ProjectName = "DEFAULT";

// The project file; empty for a project that was never saved.
inline std::string ProjectPath;

// Set by every change that the question about saving must know of.
inline bool ProjectModified = false;

// Empties the project: playlists, undo history, clipboard, sources, rendered files and markers.
void CloseProject();

// Shifts the composition for a new time line start and brings playback and the windows up to date.
void ApplyTimelineOffset(int oldOffsetMs, int newOffsetMs);

// Fits every media item to its material again, after a change of devices or formats.
void RetimeSourceItems();

// Hands the graphs of every audio item to the playlists again.
void ResendAudioGraphs();

}  // namespace corvel
