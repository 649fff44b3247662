// The choice of playback and writing devices, and what follows from a change of it. Main thread.
#pragma once

namespace corvel {

// Reads the current quality's playback and writing devices from the settings and negotiates with them.
void LoadDeviceSettings();
void SaveDeviceSettings();

// Negotiates the formats of every device role of both qualities, without dialogs.
void ApplyDeviceFormats();

// After a change of devices, formats, quality or project: reopens both playlists on the composition and
// takes the playback formats, field flags and meter scale from the devices.
void ReopenPlaylists();

// Closes both playlists and forgets the playback formats of the current quality.
void ReleasePlaylists();

// Writes the project to the autosave file, unless the preview workers cannot be made idle.
void AutoSaveProject();

}  // namespace corvel
