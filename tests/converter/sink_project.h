// A project whose pictures are played by the converter library on the recording sink.
#pragma once

#include "editor/engine/device_setup.h"
#include "editor/engine/playback.h"
#include "editor/settings/devices.h"
#include "editor/settings/preferences.h"
#include "libs/win/module.h"
#include "pluginhost/include/vxfile.h"
#include "tests/editor/engine/test_project.h"
#include "tests/fakes/recording_sink.h"

namespace corvel {

// Comes first, so that the project's host finds both modules beside it.
struct InstalledSink {
    static RecordingSink& Install() {
        static const HMODULE module = [] {
            const char* const name = "recording_sink.vxf";
            test::WriteBytes(kConverterLibraryName, test::ReadBytes(test::Installed(kConverterLibraryName)));
            test::WriteBytes(name, test::ReadBytes(test::Fake(name)));
            return LoadLibraryA(test::Scratch(name).c_str());
        }();
        return *FIND_EXPORT(module, RecordingSinkState)() = {};
    }

    RecordingSink& sink = Install();
};

class SinkProjectTest : protected InstalledSink, public ProjectTest {
protected:
    SinkProjectTest() { VideoPlayerID[0] = VideoPlayerIID[0] = kRecordingSinkId; }

    // Calls the open video playlist.
    template <typename... Record>
    static int Call(int (*request)(HMODULE, void*, Record*...), Record... record) {
        return request(VideoPlaylist.module, VideoPlaylist.handle, &record...);
    }
};

}  // namespace corvel
