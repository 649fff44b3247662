// `playlist_exports` serves an open playlist. The module's own opening export hands one out with
// Playlist::HandOut.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/playing.h"
#include "plugins/common/device.h"

namespace plugin {

// Records arrive whole.
class Playlist : public OpenObject<Playlist, media::FourCc("Play")> {
public:
    // The lists stay the playlist's.
    virtual bool GetInfo(PlaylistInfoStruct& info) = 0;
    virtual bool UpdateWindow(const UpdatePlaybackWindowStruct&) { return false; }
    // Negative when the device has no use for a background.
    virtual int SetBackground(const SetBackgroundFileStruct&) { return -1; }

    virtual bool AddSegment(AddSegmentToPlaylistStruct& segment) = 0;
    virtual bool ClearSegments(const ClearSegmentFromPlaylistStruct& range) = 0;
    virtual bool Validate(ValidatePlaylistStruct&) { return false; }
    virtual bool UpdateItem(const UpdateItemInPlaylistStruct& update) = 0;

    virtual bool DisplayImage(const DisplayImageStruct&) { return false; }
    virtual bool PlayAudio(const PlayaudioStruct&) { return false; }
    virtual bool DrawFrame(const DrawFrameStruct&) { return false; }
    virtual bool DrawSegmentFrame(const DrawFrameFromSegmentStruct&) { return false; }

    virtual bool Queue(const QueuePlayingStruct& range) = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // 1, kPositionStopped or kPositionPastEnd.
    virtual int GetPosition(GetPositionStruct& position) = 0;
    virtual bool GetMeter(GetVUMeterStruct&) { return false; }

    // Called before the playlist is destroyed; false keeps it open.
    virtual bool Close() { return true; }
};

}  // namespace plugin
