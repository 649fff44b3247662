// `recording_exports` serves an open recording. The module's own opening export hands one out with
// Recording::HandOut.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/recording.h"
#include "plugins/common/device.h"

namespace plugin {

// Records arrive whole.
class Recording : public OpenObject<Recording, media::FourCc("Rcrd")> {
public:
    // The lists stay the recording's.
    virtual bool GetInfo(RecordingInfoStruct& info) = 0;
    virtual bool EnablePassThrough(const EnablePassThroughStruct& request) = 0;
    // Negative for a failure that the user has been told of.
    virtual int AddFile(AddRecordingFileStruct& file) = 0;
    virtual bool RemoveFile(const RemoveRecordingFileStruct& file) = 0;
    virtual bool GrabImage(GrabImageToBufferStruct&) { return false; }
    virtual bool GrabAudio(GrabAudioToBufferStruct&) { return false; }

    virtual bool Queue() = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // 1, kPositionStopped or kPositionPastEnd.
    virtual int GetPosition(GetPositionStruct& position) = 0;
    virtual bool GetMeter(GetVUMeterStruct&) { return false; }

    // Called before the recording is destroyed; false keeps it open.
    virtual bool Close() { return true; }
};

}  // namespace plugin
