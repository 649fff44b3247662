// A module that links `writing_exports` derives from Writer and defines the four functions below.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/files.h"
#include "plugins/common/device.h"

namespace plugin {

// A media file being written. Records arrive whole, with a buffer.
class Writer : public OpenObject<Writer, media::FourCc("Writ")> {
public:
    // `info` arrives cleared. The lists stay the writer's.
    virtual bool GetInfo(WritingFileInfoStruct& info) = 0;
    virtual bool WriteFrame(WriteNextVideoFrameStruct&) { return false; }
    virtual bool WriteSamples(WriteNextAudioSamplesStruct&) { return false; }
    virtual bool WriteSegment(WriteSegmentStruct&) { return false; }
    // Called once, before the writer is destroyed. False unless the file is complete and closed.
    virtual bool Finish() = 0;
};

const DeviceDescription& WritingDevice();

// Extra data given to an output format must be a block of its own (AttachExtra, CloneFormat): the release
// call frees it.
bool SetWritingSettings(SetSettingsStruct& settings);

bool GetFreeTime(GetFreeTimeOnDriveStruct& request);

// Null on failure. The request has a path.
std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request);

// For OpenWriter, before it answers null, once it has told the user why: the opening call then answers
// kOpenCancelled, and the caller adds no message of its own.
void ToldUserWhyNotOpened();

}  // namespace plugin
