#include "editor/settings/devices.h"

#include "callback/include/ini.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// The variables of one device choice.
struct Role {
    DeviceChoice videoDevice, audioDevice;
    ImageFormat& imageFormat;
    AudioFormat& audioFormat;
    decltype(&EXAVFILE_SetWritingSettings) negotiate = EXAVFILE_SetWritingSettings;
    decltype(&EXAVFILE_ReleaseFormatFromSetWritingSettings) release =
        EXAVFILE_ReleaseFormatFromSetWritingSettings;
};

Role RoleOf(DeviceKind kind, int q) {
    switch (kind) {
        case DeviceKind::Recording:
            return {{VideoRecorderID[q], VideoRecorderIID[q]},
                    {AudioRecorderID[q], AudioRecorderIID[q]},
                    VideoRecordingFormats[q],
                    AudioRecordingFormats[q],
                    EXAVFILE_SetRecordingSettings,
                    EXAVFILE_ReleaseFormatsFromSetRecordingSettings};
        case DeviceKind::Playback:
            return {{VideoPlayerID[q], VideoPlayerIID[q]},
                    {AudioPlayerID[q], AudioPlayerIID[q]},
                    VideoPlaylistFormats[q],
                    AudioPlaylistFormats[q],
                    EXAVFILE_SetPlaylistSettings,
                    EXAVFILE_ReleaseFormatsFromSetPlaylistSettings};
        case DeviceKind::Writing:
            return {{VideoWriterID[q], VideoWriterIID[q]},
                    {AudioWriterID[q], AudioWriterIID[q]},
                    VideoWritingFormats[q],
                    AudioWritingFormats[q]};
        default:
            return {{ExportVideoWriterID, ExportVideoWriterIID},
                    {ExportAudioWriterID, ExportAudioWriterIID},
                    ExportVideoFormat,
                    ExportAudioFormat};
    }
}

int GetDevice(DeviceKind kind, bool video, char* id, char* iid, char* name, int index) {
    const uint32_t medium = video ? Capability::kVideo : Capability::kAudio;
    switch (kind) {
        case DeviceKind::Recording: return FILE_GetDeviceIDRecording(medium, id, iid, name, index);
        case DeviceKind::Playback: return FILE_GetDeviceIDPlaylist(medium, id, iid, name, index);
        case DeviceKind::Writing: return FILE_GetDeviceIDWriting(medium, 1, id, iid, name, index);
        default:
            return FILE_GetDeviceIDWriting(medium | (video ? Capability::kInterleaves : 0), 0, id, iid, name,
                                           index);
    }
}

// Plug-ins look up which playback device they work beside.
void PublishVideoPlayer(const DeviceChoice& player) {
    constexpr char kSection[] = "PROJECT EDIT SETTINGS";
    const Ini ini = OpenIni();
    ini->SetString(kSection, "Current Playback Device ID", player.id.c_str());
    ini->SetString(kSection, "Current Playback Imp ID", player.iid.c_str());
}

}  // namespace

std::vector<Device> ListDevices(DeviceKind kind, bool video) {
    std::vector<Device> devices;
    char id[kIdLength], iid[kIdLength], name[kIdLength];
    for (int index = 0; GetDevice(kind, video, id, iid, name, index); ++index)
        devices.push_back({id, iid, name});
    return devices;
}

int FindDevice(const std::vector<Device>& devices, const std::string& id, const std::string& iid) {
    int found = -1;
    for (int index = 0; index < std::ssize(devices); ++index) {
        const Device& device = devices[index];
        if (media::EqualNoCase(device.id, id) && (found < 0 || media::EqualNoCase(device.iid, iid)))
            found = index;
    }
    return found;
}

DeviceChoice ChosenDevice(DeviceKind kind, bool video, int quality) {
    const Role role = RoleOf(kind, quality);
    return video ? role.videoDevice : role.audioDevice;
}

bool SetupDeviceSettings(HWND parent, int quality, unsigned flags, DeviceKind kind) {
    const bool video = flags & SettingsFlag::kVideo;
    const bool forExport = kind == DeviceKind::ExportWriter;
    const bool audio = !video || (forExport && AudioTypeIsVideoType);
    const Role role = RoleOf(kind, quality);
    const DeviceChoice& device = video ? role.videoDevice : role.audioDevice;
    if (video && kind == DeviceKind::Playback) PublishVideoPlayer(device);

    SetSettingsStruct settings;
    settings.Flags = flags | (audio ? SettingsFlag::kAudio : 0) | (forExport ? SettingsFlag::kForExport : 0);
    if (!*(video ? role.imageFormat.Guid : role.audioFormat.Guid))
        settings.Flags |= SettingsFlag::kUseDefaults;
    if (flags & SettingsFlag::kShowDialog) settings.Parent = parent;
    if (video) settings.InputImageFormat = role.imageFormat;
    if (audio) settings.InputAudioFormat = role.audioFormat;
    settings.Result = 1;

    char iid[kIdLength];
    media::CopyText(iid, device.iid);
    const bool accepted = role.negotiate(device.id.c_str(), iid, &settings) > 0 && (settings.Result & 1);
    device.iid = media::FieldText(iid);
    if (!accepted) return false;

    if (video) role.imageFormat = settings.OutputImageFormat;
    if (audio) role.audioFormat = settings.OutputAudioFormat;
    // The inputs only borrowed our extra data, which the device must not free.
    settings.InputImageFormat = {};
    settings.InputAudioFormat = {};
    role.release(device.id.c_str(), iid, &settings);
    return true;
}

void ProposeFrameSize(HWND parent, int quality, DeviceKind kind, SIZE picture) {
    ImageFormat& format = RoleOf(kind, quality).imageFormat;
    if (picture.cx <= 0 || picture.cy <= 0 || !*format.Guid) return;
    if (format.Width == picture.cx && format.Height == picture.cy) return;
    // The writer's image size was for its own default; scale it with the picture.
    const int64_t pixels = int64_t{format.Width} * format.Height;
    if (pixels > 0)
        format.ImageSize = static_cast<int32_t>(int64_t{format.ImageSize} * picture.cx * picture.cy / pixels);
    format.Width = picture.cx;
    format.Height = picture.cy;
    SetupDeviceSettings(parent, quality, SettingsFlag::kVideo, kind);
}

void ResetDeviceFormats() {
    for (const DeviceKind kind :
         {DeviceKind::Recording, DeviceKind::Writing, DeviceKind::ExportWriter, DeviceKind::Playback}) {
        for (int quality = 0; quality < kQualityCount; ++quality) {
            const Role role = RoleOf(kind, quality);
            role.imageFormat = {};
            role.audioFormat = {};
        }
    }
    VideoPlaylistFormats[kFinalFiles] =
        ImageFormatStruct{.Width = 720, .Height = 486, .Rate = 30, .Scale = 1};
}

void FillMissingFrameSize(ImageFormatStruct& format, int quality) {
    if (format.Width <= 0) format.Width = VideoWritingFormats[quality].Width;
    if (format.Height <= 0) format.Height = VideoWritingFormats[quality].Height;
}

}  // namespace corvel
