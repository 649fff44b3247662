// The wave audio device: one identity that plays, records, and reads and writes WAV files.
#include "libs/win/module.h"
#include "plugins/audio/complaints.h"
#include "plugins/audio/playlist.h"
#include "plugins/audio/recording.h"
#include "plugins/audio/settings.h"
#include "plugins/common/reading.h"
#include "plugins/common/writing.h"

using namespace plugin;

namespace {

// Playback, recording and file access share these two identifiers and the name; they differ in
// priority and capabilities.
DeviceDescription WaveDevice(int priority, uint32_t capabilities) {
    return {"4347CEA1-3F28-11d1-8839-000094753E29", "4347CEA3-3F28-11d1-8839-000094753E29",
            MyLoadString(Text::WaveDeviceName), priority, Capability::kAudio | capabilities};
}

// Hardware that brings its own audio playback may install a library that turns ours off.
bool IsPlaybackVetoed() {
    constexpr int kVeto = 99;
    // Release gives up ownership, so the library is not unloaded when the temporary goes away.
    const HMODULE hook = win::LoadModule(win::ModuleFolder() + "a.dll").Release();
    int answer = 0;
    // The answer stays 0 when no function is found, and only exactly 99 turns playback off.
    if (auto* ask = win::FindExport<void(int*)>(hook, "ExportedFunction")) ask(&answer);
    return answer == kVeto;
}

}  // namespace

const DeviceDescription& plugin::ReadingDevice() {
    // Built on the first call and kept until the module goes, so the returned reference stays
    // usable between calls.
    static const DeviceDescription device = [] {
        DeviceDescription files = WaveDevice(1, Capability::kSortsLast);
        files.extensions = {"wav"};
        files.extensionDescriptions = {"Wave Audio"};
        return files;
    }();
    return device;
}

const DeviceDescription& plugin::WritingDevice() {
    // Reading and writing WAV files thus have the same priority, capabilities and extension.
    return ReadingDevice();
}

bool plugin::SetWritingSettings(SetSettingsStruct& settings) {
    // The section name keeps the choices for written files apart from those for playlists, which
    // use the same negotiation.
    return audio::NegotiateFormat(settings, "AudioWritingSettings");
}

CORVEL_EXPORT int AVFILE_QueryInterfacePlaying(InterfaceInfoStruct* info) {
    // The veto is asked on each query, before anything is described; a vetoed query fails.
    return Guarded(
        [=] { return !IsPlaybackVetoed() && Describe(WaveDevice(3, Capability::kSortsLast), info); });
}

CORVEL_EXPORT int AVFILE_CloseInterfacePlaying() {
    // The query leaves nothing open that would have to be released here.
    return 1;
}

CORVEL_EXPORT int AVFILE_SetPlaylistSettings(SetSettingsStruct* settings) {
    // The check has to come first, since the lambda dereferences the pointer.
    return IsWholeSettings(settings) &&
           Guarded([=] { return audio::NegotiateFormat(*settings, "AudioPlaylistSettings"); });
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromSetPlaylistSettings(SetSettingsStruct* settings) {
    return ReleaseOutputFormats(settings);
}

CORVEL_EXPORT int AVFILE_OpenPlaylist(void** handle, OpenPlaylistStruct* request) {
    // A request that fails the check yields a null playlist instead of being dereferenced.
    return Playlist::HandOut(handle,
                             [=] { return IsWhole(request) ? audio::OpenPlaylist(*request) : nullptr; });
}

CORVEL_EXPORT int AVFILE_ReStartPlaying(void*) {
    // Answers 0 for any handle and leaves the playlist as it is.
    return 0;
}

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info) {
    // Recording adds no capability to kAudio, and unlike playback it is not subject to the veto.
    return Guarded([=] { return Describe(WaveDevice(1, 0), info); });
}

CORVEL_EXPORT int AVFILE_CloseInterfaceRecording() {
    return 1;
}

CORVEL_EXPORT int AVFILE_SetRecordingSettings(SetSettingsStruct* settings) {
    return IsWholeSettings(settings) && Guarded([=] { return audio::NegotiateRecordingFormat(*settings); });
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromSetRecordingSettings(SetSettingsStruct* settings) {
    return ReleaseOutputFormats(settings);
}

CORVEL_EXPORT int AVFILE_OpenRecording(void** handle, OpenRecordingStruct* request) {
    // As for playlists, the request is dereferenced only after IsWhole has accepted it.
    return Recording::HandOut(handle,
                              [=] { return IsWhole(request) ? audio::OpenRecording(*request) : nullptr; });
}
