// A project whose pictures are played by the converter library on the recording sink.
#pragma once

#include "callback/include/ini.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/playback.h"
#include "editor/settings/devices.h"
#include "editor/settings/preferences.h"
#include "libs/win/module.h"
#include "pluginhost/include/vxfile.h"
#include "tests/editor/engine/test_project.h"
#include "tests/fakes/recording_sink.h"
#include "tests/support/plugins.h"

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

    // Plays with the system's sound output and the output plug-in's preview sink, or a module that is that
    // sink on other hardware, in the window; the recording sink listens in.
    void UseRealDevices(HWND window, HMODULE previewSink) {
        InterfaceInfoStruct soundCard;
        CALL_PLUGIN(GetModuleHandleA("audiodev.vxf"), AVFILE_QueryInterfacePlaying, &soundCard);
        AudioPlayerID[0] = soundCard.DeviceID;
        AudioPlayerIID[0] = soundCard.DeviceIID;

        const HMODULE output = GetModuleHandleA("dvoutput.vxf");
        sink.tapped = previewSink;
        sink.frames.clear();
        // The desk has no DV device: play on the display.
        OpenIni()->SetBool("DDRAWSINK", "DV Output On", false);
        SetSettingsStruct settings{.Flags = SettingsFlag::kUseDefaults};
        CALL_PLUGIN(output, AVFILE_SetSinkSettings, &settings);
        VideoPlaylistFormats[0] = settings.OutputImageFormat;
        CALL_PLUGIN(output, AVFILE_ReleaseFormatFromSetSinkSettings, &settings);
        ReopenPlaylists();
        Call(EXAVFILE_UpdatePlaybackWindow, UpdatePlaybackWindowStruct{.Window = window});
    }

    // Calls the open video playlist.
    template <typename... Record>
    static int Call(int (*request)(HMODULE, void*, Record*...), Record... record) {
        return request(VideoPlaylist.module, VideoPlaylist.handle, &record...);
    }
};

}  // namespace corvel
