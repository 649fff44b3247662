/*
 * Keeps the engine's device state in step with the current quality. Identifiers travel between the
 * settings and the per-quality arrays through one table, and loading a device is followed at once
 * by negotiating with it. Formats are negotiated for playback, then writing, then recording, and
 * sizes still missing are filled from the writing formats. A reopen closes both playlists,
 * refreshes the whole range, and takes formats, flags and the meter scale only once the playlists
 * are current again.
 */
#include "editor/engine/device_setup.h"

#include <algorithm>

#include "callback/include/ini.h"
#include "editor/base/program.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlist_steps.h"
#include "editor/model/device_formats.h"
#include "editor/model/hooks.h"
#include "editor/model/project.h"
#include "editor/resources/commands.h"
#include "editor/settings/devices.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/title.h"

namespace corvel {
namespace {

constexpr char kSection[] = "COMPOSITION";

// One device whose choice is stored. The two string pointers lead to the first element of an array
// with an entry for each quality, so they must be indexed below kQualityCount.
struct StoredDevice {
    const char* idKey;
    const char* iidKey;
    std::string* ids;  // by quality
    std::string* iids;
    uint32_t part;
    DeviceKind kind;
};

// Loading and saving both walk this table, so a row added here is read, negotiated and written
// without further code. Recorders and the export writer have no row.
const StoredDevice kStoredDevices[] = {
    {"VideoPlaylistDeviceID", "VideoPlaylistImplementationId", VideoPlayerID, VideoPlayerIID,
     SettingsFlag::kVideo, DeviceKind::Playback},
    {"VideoWritingDeviceID", "VideoWritingImplementationId", VideoWriterID, VideoWriterIID,
     SettingsFlag::kVideo, DeviceKind::Writing},
    {"AudioPlaylistDeviceID", "AudioPlaylistImplementationId", AudioPlayerID, AudioPlayerIID,
     SettingsFlag::kAudio, DeviceKind::Playback},
    {"AudioWritingDeviceID", "AudioWritingImplementationId", AudioWriterID, AudioWriterIID,
     SettingsFlag::kAudio, DeviceKind::Writing},
};

void NegotiateBothQualities(uint32_t part, DeviceKind kind) {
    for (int quality = 0; quality < kQualityCount; ++quality)
        SetupDeviceSettings(nullptr, quality, part, kind);
}

// Width and height are tested separately: a format of 1920 x 0 keeps its 1920 and takes only the
// writing height.
void TakeWritingSizeWhereMissing(ImageFormat (&formats)[kQualityCount]) {
    for (int q = 0; q < kQualityCount; ++q) {
        if (formats[q].Height <= 0) formats[q].Height = VideoWritingFormats[q].Height;
        if (formats[q].Width <= 0) formats[q].Width = VideoWritingFormats[q].Width;
    }
}

void UpdateDeviceCommands() {
    // Recorders are looked up under kFinalFiles whatever the current quality, while capture is
    // offered only when that quality is current. AllwaysEnableBatchCapture replaces a recorder,
    // but not the quality.
    const bool recorder = !VideoRecorderID[kFinalFiles].empty() || !AudioRecorderID[kFinalFiles].empty();
    const bool capture = (AllwaysEnableBatchCapture || recorder) && CurrentQuality == kFinalFiles;
    EnableCommand(IDM_CAPTURE, capture);
    EnableCommand(IDM_BATCH_CAPTURE, capture && TapelogModule);
    EnableCommand(IDM_SCRUB_VIDEO, VideoOn[CurrentQuality]);
    EnableCommand(IDM_SCRUB_AUDIO, AudioOn[CurrentQuality]);
}

void TakeVideoDeviceInfo() {
    std::optional<DeviceFormats> formats = ReadPlaylistInfo(VideoPlaylist);
    // Without an answer from the playlist, the formats, display flags and scrub settings stay as
    // they were.
    if (!formats) return;
    PlaylistImageFormats[CurrentQuality] = std::move(formats->images);
    const uint32_t display = VideoPlaylistFlags[CurrentQuality] = VideoPlaylist.info.DisplayCapabilities;
    if ((display & DisplayCapability::kDrawsInWindow) && !(display & DisplayCapability::kExternalMonitor)) {
        ScrubRealTimeAreas = ScrubNONRealTimeAreas = kPreviewOnMonitor;
        // Changed only when it is already on, so a setting of zero stays zero.
        if (PreviewWhileTrim) PreviewWhileTrim = kPreviewOnScreen;
    }
}

void TakeAudioDeviceInfo() {
    std::optional<DeviceFormats> formats = ReadPlaylistInfo(AudioPlaylist);
    // Taken ahead of the format check, so this flag is updated even when no formats come back.
    AudioPlaylistFlag = AudioPlaylist.info.Flags & PlaylistFlag::kScrubsFromPlaylist;
    if (!formats) return;
    PlaylistAudioFormats[CurrentQuality] = std::move(formats->sounds);
    std::ranges::copy(AudioPlaylist.info.MeterTable, VuMeterTable.begin());
}

}  // namespace

void LoadDeviceSettings() {
    const Ini ini = OpenIni();
    for (const StoredDevice& device : kStoredDevices) {
        std::string& id = device.ids[CurrentQuality];
        std::string& iid = device.iids[CurrentQuality];
        // The identifier in memory is passed as the default, so a missing key leaves the device as
        // it was.
        id = ini->GetString(kSection, device.idKey, id.c_str());
        iid = ini->GetString(kSection, device.iidKey, iid.c_str());
        SetupDeviceSettings(nullptr, CurrentQuality, device.part | SettingsFlag::kUseDefaults, device.kind);
    }
}

void SaveDeviceSettings() {
    const Ini ini = OpenIni();
    ini->BeginBatch();
    for (const StoredDevice& device : kStoredDevices) {
        ini->SetString(kSection, device.idKey, device.ids[CurrentQuality].c_str());
        ini->SetString(kSection, device.iidKey, device.iids[CurrentQuality].c_str());
    }
    ini->EndBatch();
}

void ApplyDeviceFormats() {
    NegotiateBothQualities(SettingsFlag::kVideo, DeviceKind::Playback);
    NegotiateBothQualities(SettingsFlag::kAudio, DeviceKind::Playback);
    NegotiateBothQualities(SettingsFlag::kVideo, DeviceKind::Writing);
    // Has to follow the negotiation of the video writing formats, whose sizes it copies. The
    // recording formats get the same treatment below.
    TakeWritingSizeWhereMissing(VideoPlaylistFormats);
    NegotiateBothQualities(SettingsFlag::kAudio, DeviceKind::Writing);
    NegotiateBothQualities(SettingsFlag::kVideo, DeviceKind::Recording);
    TakeWritingSizeWhereMissing(VideoRecordingFormats);
    NegotiateBothQualities(SettingsFlag::kAudio, DeviceKind::Recording);
    SetupDeviceSettings(nullptr, kFinalFiles, SettingsFlag::kVideo, DeviceKind::ExportWriter);
    if (!AudioTypeIsVideoType)
        SetupDeviceSettings(nullptr, kFinalFiles, SettingsFlag::kAudio, DeviceKind::ExportWriter);
}

void ReleasePlaylists() {
    hooks::CancelPreviewRequests();
    ClosePlaylists();
    // From here until a successful reopen, ProjectFrameSize answers with the writing format's
    // size.
    PlaylistImageFormats[CurrentQuality].clear();
    PlaylistAudioFormats[CurrentQuality].clear();
}

void ReopenPlaylists() {
    UpdateDeviceCommands();
    SetMainWindowTitle(ProjectName);
    ReleasePlaylists();
    // The hidden items are rendered again, for the new devices.
    RefreshPlayback(kPreviewAreaStartMs, kPlaylistEndMs, true);
    RefreshPlayback(kPreviewAreaStartMs, kPlaylistEndMs, false);

    FieldedChanged = false;
    // On failure the format lists stay empty, as ReleasePlaylists left them, and the meter scale
    // is not touched.
    if (!EnsurePlaylistsCurrent()) return;
    TakeVideoDeviceInfo();
    TakeAudioDeviceInfo();
    FieldedChanged = false;
    // Needs the meter table that TakeAudioDeviceInfo has just copied from the device.
    hooks::SetVuScale(AudioPlaylistFormats[CurrentQuality].Channels > 1, VuMeterTable.data());
}

void AutoSaveProject() {
    if (!hooks::CancelPreviewRequests()) return;
    hooks::ShowEngineStatus(hooks::EngineStatus::AutoSaving);
    hooks::SaveProjectCopy(AutosavePath());
    hooks::ShowEngineStatus(hooks::EngineStatus::Idle);
}

}  // namespace corvel
