// A video playback device that accepts everything and shows nothing, for 64 x 48 pixels at 25 frames a
// second. A file beside it with its name and the extension ".ini" may give another size, under [Picture], and
// with [Playing] Start=0 make it refuse to start. BlankPlayer_LastQueueTick says when it was last queued.
#include <windows.h>

#include <atomic>
#include <string>

#include "pluginhost/include/format_catalogue.h"
#include "plugins/common/playlist.h"

namespace {

std::atomic<uint64_t> lastQueueTick = 0;

int Setting(const char* section, const char* key, int standard) {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Setting), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    std::string settings = path;
    settings = settings.substr(0, settings.rfind('.')) + ".ini";
    return static_cast<int>(GetPrivateProfileIntA(section, key, standard, settings.c_str()));
}

ImageFormatStruct Format() {
    ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, Setting("Picture", "Width", 64),
                                               Setting("Picture", "Height", 48), ImageFlag::kAlphaInvalid);
    format.Rate = 25;
    format.Scale = 1;
    return format;
}

class BlankPlaylist final : public plugin::Playlist {
    bool GetInfo(PlaylistInfoStruct& info) override {
        info = {.ImageFormats = &format_, .ImageFormatCount = 1};
        return true;
    }
    bool AddSegment(AddSegmentToPlaylistStruct&) override { return true; }
    bool ClearSegments(const ClearSegmentFromPlaylistStruct&) override { return true; }
    bool UpdateItem(const UpdateItemInPlaylistStruct&) override { return true; }
    bool Queue(const QueuePlayingStruct&) override {
        lastQueueTick = GetTickCount64();
        return true;
    }
    bool Start() override { return Setting("Playing", "Start", 1) != 0; }
    bool Stop() override { return true; }
    int GetPosition(GetPositionStruct&) override { return kPositionStopped; }

    ImageFormatStruct format_ = Format();
};

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfacePlaying(InterfaceInfoStruct* info) {
    static const plugin::DeviceDescription device{"BLANK-PLAYER", "BLANK-PLAYER", "Blank", 0,
                                                  Capability::kVideo};
    return Describe(device, info);
}

CORVEL_EXPORT int AVFILE_SetPlaylistSettings(SetSettingsStruct* settings) {
    settings->OutputImageFormat = Format();
    return settings->Result = 1;
}

CORVEL_EXPORT int AVFILE_OpenPlaylist(void** handle, OpenPlaylistStruct*) {
    return plugin::Playlist::HandOut(handle, [] { return std::make_unique<BlankPlaylist>(); });
}

CORVEL_EXPORT uint64_t BlankPlayer_LastQueueTick() {
    return lastQueueTick;
}
