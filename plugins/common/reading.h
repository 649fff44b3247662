// A module that links `reading_exports` derives from Reader and defines the two functions below.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/files.h"
#include "plugins/common/device.h"

namespace plugin {

// An open media file. Records arrive whole, with a buffer whose size is not negative. What a reader hangs
// onto a record stays the reader's until it is closed, so delivered formats carry no block of their own.
class Reader : public OpenObject<Reader, media::FourCc("Read")> {
public:
    // `info` arrives cleared.
    virtual bool GetInfo(ReadingFileInfoStruct& info) = 0;
    virtual bool ReadFrame(ReadImageFrameStruct&) { return false; }
    virtual bool ReadSamples(ReadAudioSamplesStruct&) { return false; }
    virtual bool PrepareForPlaylist() { return true; }
    virtual bool LeavePlaylist() { return true; }
};

const DeviceDescription& ReadingDevice();

// Null when the file can't be read. `refusal`, 0 on entry, is then the opening call's result.
std::unique_ptr<Reader> OpenReader(const PluginPath& path, int& refusal);

}  // namespace plugin
