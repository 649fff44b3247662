// A video playback device that accepts everything and shows nothing, for 64 x 48 pixels at 25 frames a
// second.
#include "pluginhost/include/format_catalogue.h"
#include "plugins/common/playlist.h"

namespace {

ImageFormatStruct Format() {
    ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, 64, 48, ImageFlag::kAlphaInvalid);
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
    bool Queue(const QueuePlayingStruct&) override { return true; }
    bool Start() override { return true; }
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
