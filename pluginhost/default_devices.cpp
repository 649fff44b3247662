/*
 * Fills the caller's buffers with default devices in three passes: a first capable device for each
 * job, then recorders and writers of the same family as a device already chosen, then a video
 * writer that takes the recorder's format. A later pass overwrites an earlier one, and a search
 * that finds nothing leaves the earlier choice standing. The order of the calls therefore decides
 * which preference wins.
 */
#include "pluginhost/default_devices.h"

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "pluginhost/device_table.h"

namespace host {
namespace {

using Capability::kAudio;
using Capability::kVideo;

bool MayBeDefault(const DeviceTable& table, const Device& device, uint32_t capability) {
    // Writers must also carry a flag in their priority; for players and recorders the capability
    // is enough.
    return device.Can(capability) && (&table != &Writers || (device.info.Priority & kDefaultWriterPriority));
}

void Take(const DeviceChoice& choice, const Device* device) {
    // Null is a search without result: the buffers keep what they held, be it an earlier choice or
    // the caller's own content.
    if (!device) return;
    CopyId(choice.id, device->info.DeviceID);
    CopyId(choice.iid, device->info.DeviceIID);
}

void ChooseFirst(const DeviceChoice& choice, const DeviceTable& table, uint32_t capability) {
    Take(choice, table.Find([&](const Device& device) { return MayBeDefault(table, device, capability); }));
}

void PreferFamilyOf(const DeviceChoice& leader, const DeviceChoice& choice, const DeviceTable& table,
                    uint32_t capability) {
    // With equal ids the two already belong together, and a search could only swap one interface
    // of the device for another.
    if (media::EqualNoCase(leader.id, choice.id)) return;
    Take(choice, table.Find([&](const Device& device) {
        return MayBeDefault(table, device, capability) && device.Is(leader.id);
    }));
}

// Lets the user check the writer's settings for the recorder's frame size.
void ConfirmWriter(const DeviceChoice& writer, SetSettingsStruct& offered,
                   const ImageFormatStruct& recorded) {
    MyMessageBox(Text::ConfirmHardware, MyLoadString(Text::FileDeviceCaption), "",
                 kTaskBox | MB_ICONQUESTION);
    SetSettingsStruct settings{.Flags = SettingsFlag::kVideo | SettingsFlag::kShowDialog,
                               .InputImageFormat = offered.OutputImageFormat};
    // The rest of the format comes from what the writer offered; only the frame size is the
    // recorder's.
    settings.InputImageFormat.Width = recorded.Width;
    settings.InputImageFormat.Height = recorded.Height;
    EXAVFILE_SetWritingSettings(writer.id, writer.iid, &settings);
    // This format was copied from `offered`, which the caller releases itself. It is emptied first
    // so that the release below does not get it a second time.
    settings.InputImageFormat = {};
    EXAVFILE_ReleaseFormatFromSetWritingSettings(writer.id, writer.iid, &settings);
}

// Takes the first writer whose own format is the one that the recorder delivers.
void MatchWriterToRecorder(const DeviceChoice& writer, const DeviceChoice& recorder) {
    // Nothing to match when the recorder is not in the table, or when recorder and writer share an
    // id.
    if (!Recorders.FindId(recorder.id) || media::EqualNoCase(recorder.id, writer.id)) return;

    SetSettingsStruct recording{.Flags = SettingsFlag::kVideo | SettingsFlag::kUseDefaults};
    EXAVFILE_SetRecordingSettings(recorder.id, recorder.iid, &recording);
    // Released on every way out, and only after the loop, since each writer is compared with this
    // format.
    const media::ScopeExit releaseRecording(
        [&] { EXAVFILE_ReleaseFormatsFromSetRecordingSettings(recorder.id, recorder.iid, &recording); });

    for (Device& device : Writers) {
        if (!MayBeDefault(Writers, device, kVideo)) continue;
        InterfaceInfoStruct& info = device.info;
        SetSettingsStruct writing{.Flags = SettingsFlag::kVideo | SettingsFlag::kAudio |
                                           SettingsFlag::kUseDefaults};
        EXAVFILE_SetWritingSettings(info.DeviceID, info.DeviceIID, &writing);
        // Belongs to one turn of the loop: it runs at `continue` as well as on return, after
        // ConfirmWriter has used the format.
        const media::ScopeExit releaseWriting(
            [&] { EXAVFILE_ReleaseFormatFromSetWritingSettings(info.DeviceID, info.DeviceIID, &writing); });
        if (!media::EqualNoCase(writing.OutputImageFormat.Guid, recording.OutputImageFormat.Guid)) continue;

        // Comes before ConfirmWriter, which reads the ids back from these buffers.
        Take(writer, &device);
        if (IsFirstRun()) ConfirmWriter(writer, writing, recording.OutputImageFormat);
        return;
    }
}

}  // namespace

void ChooseDefaultDevices(const DefaultDevices& defaults) {
    ChooseFirst(defaults.audioPlayer, Players, kAudio);
    ChooseFirst(defaults.videoPlayer, Players, kVideo);
    ChooseFirst(defaults.audioRecorder, Recorders, kAudio);
    ChooseFirst(defaults.videoRecorder, Recorders, kVideo);
    ChooseFirst(defaults.audioWriter, Writers, kAudio);
    ChooseFirst(defaults.videoWriter, Writers, kVideo);

    // The video recorder is settled before it leads the choice of the audio recorder two lines on.
    PreferFamilyOf(defaults.videoPlayer, defaults.videoRecorder, Recorders, kVideo);
    PreferFamilyOf(defaults.audioPlayer, defaults.audioRecorder, Recorders, kAudio);
    // Runs after the audio player's preference and so outranks it: an audio recorder that pairs
    // with the video recorder replaces one of the player's family.
    PreferFamilyOf(defaults.videoRecorder, defaults.audioRecorder, Recorders, Capability::kPairsWithVideo);
    PreferFamilyOf(defaults.audioPlayer, defaults.audioWriter, Writers, kAudio);
    PreferFamilyOf(defaults.videoPlayer, defaults.videoWriter, Writers, kVideo);
    // Last, because it needs the final video recorder; a writer with the matching format displaces
    // one of the video player's family.
    MatchWriterToRecorder(defaults.videoWriter, defaults.videoRecorder);
}

}  // namespace host
