// What the files that fill and update the playlists share. Main thread.
#pragma once

#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"

namespace corvel {

// Holds PlaylistSendMutex unless the editor quits during the wait.
struct SendLock : win::ScopedLock {
    SendLock() : ScopedLock(PlaylistSendMutex, 5000, [] { return QuitFlag.load(); }) {}
};

inline ItemStruct*& AloneItemOf(Medium medium) {
    return medium == Medium::Video ? AloneVideoItem : AloneAudioItem;
}

// A medium for which no playback device is chosen counts as off.
bool IsSwitchedOn(Medium medium);

// Between frames of the project and positions of a playlist.
int PositionOf(Medium medium, int frame);
int FrameOf(Medium medium, int position);

// Gives the segment back when the device has taken it.
SegmentPtr SendSegment(Playlist& playlist, SegmentPtr segment);

// Clears every segment that the range touches, and answers the range widened to them.
FrameRange ClearWholeSegments(Playlist& playlist, FrameRange range);

// Asks whether the writing settings are to follow the playback device, and makes them so.
void OfferToAlignDevices(Medium medium);

// What a playback device says of its open playlist. A format's missing size or rate is the project's.
struct DeviceFormats {
    std::vector<OwnedImageFormat> images;
    std::vector<OwnedAudioFormat> sounds;
};

// Also renews the playlist's `info` and `isSink`, and for video Fielded and FieldOrder.
std::optional<DeviceFormats> ReadPlaylistInfo(Playlist& playlist);

}  // namespace corvel
