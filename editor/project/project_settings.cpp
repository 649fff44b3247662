/*
 * Moves the global settings, chosen devices and formats of one quality into a StoredSettings and
 * back. RolesOf is the table both directions walk in step with the stored devices, so its order
 * must match StoredRole. On the way back, a device is chosen first and its format is applied only
 * if that worked. Settings that do not depend on the quality are overwritten at each ApplySettings
 * call, so the last call decides them.
 */
#include "editor/project/project_settings.h"

#include <cmath>

#include "editor/model/project.h"
#include "editor/settings/devices.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// The formats are references to the globals, so assigning through a Role changes the project
// itself.
struct Role {
    DeviceKind kind;
    ImageFormat& video;
    AudioFormat& audio;
    int (*isInstalled)(const char* id);
};

// In the order of StoredRole.
std::array<Role, kStoredRoleCount> RolesOf(int q) {
    // Export has one pair of formats for both qualities, and its check returns 1, so an export
    // device is never reported missing.
    return {{
        {DeviceKind::Playback, VideoPlaylistFormats[q], AudioPlaylistFormats[q], EXAVFILE_FindPlaylistDevice},
        {DeviceKind::Recording, VideoRecordingFormats[q], AudioRecordingFormats[q],
         EXAVFILE_FindRecordingDevice},
        {DeviceKind::Writing, VideoWritingFormats[q], AudioWritingFormats[q], EXAVFILE_FindWritingDevice},
        {DeviceKind::ExportWriter, ExportVideoFormat, ExportAudioFormat, [](const char*) { return 1; }},
    }};
}

// Serves both stored kinds because their common fields share names and relative order. The caller
// must name Stored, which cannot be deduced.
template <class Stored>
Stored StoreCommonFields(const auto& format) {
    const auto extra = ExtraBytes(format);
    return {.present = format.Size > 0,
            .guid = std::string(media::FieldText(format.Guid)),
            .flags = format.Flags,
            .description = std::string(media::FieldText(format.Description)),
            .extra = {extra.begin(), extra.end()}};
}

void ApplyCommonFields(const auto& stored, auto& format) {
    media::CopyText(format.Guid, stored.guid);
    media::CopyText(format.Description, stored.description);
    format.Flags = stored.flags;
    if (!stored.extra.empty()) AttachExtra(format, stored.extra);
}

StoredImageFormat Store(const ImageFormatStruct& format) {
    auto stored = StoreCommonFields<StoredImageFormat>(format);
    stored.width = format.Width;
    stored.height = format.Height;
    stored.rate = format.Rate;
    stored.scale = format.Scale;
    stored.imageSize = format.ImageSize;
    return stored;
}

StoredAudioFormat Store(const AudioFormatStruct& format) {
    auto stored = StoreCommonFields<StoredAudioFormat>(format);
    stored.channels = format.Channels;
    stored.samplesPerSecond = format.SamplesPerSecond;
    stored.blockAlign = format.BlockAlign;
    return stored;
}

// A format without a rate keeps the present one, since every time is counted in it.
void Apply(const StoredImageFormat& stored, ImageFormat& target) {
    if (!stored.present) return;
    ImageFormat format;
    ApplyCommonFields(stored, format);
    format.Width = stored.width;
    format.Height = stored.height;
    format.Rate = stored.rate ? stored.rate : target.Rate;
    // Scale depends on the stored rate too, so the pair is never mixed: a stored 0/1 over a
    // present 30000/1001 leaves 30000/1001, not 30000/1.
    format.Scale = stored.rate ? stored.scale : target.Scale;
    format.ImageSize = std::max(stored.imageSize, FormatImageSize(stored.guid, stored.width, stored.height));
    target = format;
}

void Apply(const StoredAudioFormat& stored, AudioFormat& target) {
    if (!stored.present) return;
    AudioFormat format;
    ApplyCommonFields(stored, format);
    format.Channels = stored.channels ? stored.channels : target.Channels;
    format.SamplesPerSecond = stored.samplesPerSecond ? stored.samplesPerSecond : target.SamplesPerSecond;
    // Recomputed for 16-bit PCM, since the channel count may have come from the target: two
    // channels give 4 bytes.
    format.BlockAlign = format.Is(FormatId::kPcm16) ? 2 * format.Channels : stored.blockAlign;
    target = format;
}

bool ChooseDevice(const Role& role, bool video, int quality, const std::string& id) {
    // An empty id or kNoDevice counts as found and leaves the present choice alone, so the caller
    // still applies the format.
    if (id.empty() || id == kNoDevice) return true;
    if (!role.isInstalled(id.c_str())) return false;
    const DeviceChoice chosen = ChosenDevice(role.kind, video, quality);
    // The iid goes with the former id, so it is cleared when the device changes. The comparison
    // must come before the id is overwritten.
    if (!media::EqualNoCase(chosen.id, id)) chosen.iid.clear();
    chosen.id = id;
    return true;
}

}  // namespace

StoredSettings StoreSettings(int quality) {
    // A gain of whole tenths must not lose one to rounding at every save.
    const double tenths = MasterGain * 10 + std::copysign(1e-6, MasterGain);
    // The nudge in `tenths` goes away from zero for either sign: -14.9999999 becomes -15.0000009,
    // which truncates to -15.
    StoredSettings settings{.hasAudio = AudioOn[quality] != 0,
                            .hasVideo = VideoOn[quality] != 0,
                            .projectName = ProjectName,
                            .backgroundColor = BackgroundColor,
                            .masterGainTenths = media::TruncateToInt(tenths),
                            .useMasterGain = UseMasterGainInFileRender != 0,
                            .showPreview = ShowPreview != 0,
                            .thumbnailQuality = CurrentQuality == kThumbnailFiles,
                            .dropFrame = GlobalisDropFrame != 0,
                            .audioInVideoFile = AudioTypeIsVideoType != 0,
                            .timelineOffsetMs = TimelineOffset};
    auto devices = settings.devices.begin();
    for (const Role& role : RolesOf(quality)) {
        *devices++ = {ChosenDevice(role.kind, true, quality).id, ChosenDevice(role.kind, false, quality).id,
                      Store(role.video), Store(role.audio)};
    }
    return settings;
}

bool ApplySettings(const StoredSettings& settings, int quality) {
    AudioOn[quality] = settings.hasAudio;
    VideoOn[quality] = settings.hasVideo;
    ProjectName = settings.projectName;
    BackgroundColor = settings.backgroundColor;
    MasterGain = settings.masterGainTenths / 10.0;
    UseMasterGainInFileRender = settings.useMasterGain;
    ShowPreview = settings.showPreview;
    CurrentQuality = settings.thumbnailQuality ? kThumbnailFiles : kFinalFiles;
    // Rounds to whole seconds: 1499 becomes 1000 and 1500 becomes 2000.
    TimelineOffset = (settings.timelineOffsetMs + 500) / 1000 * 1000;

    bool allFound = true;
    auto devices = settings.devices.begin();
    for (const Role& role : RolesOf(quality)) {
        // Both results are computed before they are combined, so a missing video device does not
        // keep the audio one from being chosen.
        const bool videoFound = ChooseDevice(role, true, quality, devices->videoId);
        const bool audioFound = ChooseDevice(role, false, quality, devices->audioId);
        if (videoFound) Apply(devices->video, role.video);
        if (audioFound) Apply(devices->audio, role.audio);
        allFound &= videoFound && audioFound;
        ++devices;
    }
    // Comes after the loop because Apply copies the stored width and height even when they are
    // zero.
    FillMissingFrameSize(VideoPlaylistFormats[quality], quality);
    FillMissingFrameSize(VideoRecordingFormats[quality], quality);
    return allFound;
}

}  // namespace corvel
