// What the audio device's tests share.
#pragma once

#include <gtest/gtest.h>

#include "callback/texts/audio_device.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"

inline constexpr char kAudioDevice[] = "audiodev.vxf";

// Looks the plugin up by name at each use, so the tests keep no module of their own.
#define CALL_DEVICE(name, ...) CALL_PLUGIN(test::LoadPlugin(kAudioDevice), name, __VA_ARGS__)

// The writer's handle; null when it refuses.
inline void* CreateWave(const char* name, const AudioFormatStruct& format, uint32_t flags = 0) {
    PluginPath path(name);
    OpenFileForWriteStruct request{.Path = &path, .Flags = flags, .AudioFormat = format};
    // The call's own result is dropped: a refusal shows in the writer staying null.
    void* writer = nullptr;
    CALL_DEVICE(AVFILE_OpenFileForWrite, &writer, &request);
    return writer;
}

// The record points into the arrays of this same object, so a copy's record would still fill the
// original's arrays. Index 0 is the left channel.
struct MeterReading {
    uint8_t levels[2] = {}, peaks[2] = {}, averages[2] = {};
    GetVUMeterStruct record{.Levels = levels, .Peaks = peaks, .Averages = averages};
};
