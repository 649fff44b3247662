#include "editor/capture/recorders.h"

#include <algorithm>

#include "callback/texts/capture.h"
#include "editor/capture/clip_names.h"
#include "editor/engine/hooks.h"
#include "editor/model/time_base.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

DeviceChoice ChosenRecorder(bool video) {
    return ChosenDevice(DeviceKind::Recording, video, CurrentQuality);
}

bool IsAvailable(bool video) {
    const std::string& id = ChosenRecorder(video).id;
    return (video ? VideoOn : AudioOn)[CurrentQuality] && !id.empty() && !media::EqualNoCase(id, kNoDevice);
}

bool VideoRecorderHas(uint32_t capability) {
    return FILE_FindRecording(capability, ChosenRecorder(true).id.c_str(), nullptr) == 1;
}

// Else the sound of an interleaved take would be lost.
bool VideoWriterInterleaves() {
    char iid[kIdLength];
    return FILE_FindImplementationIdWriting(Capability::kInterleaves, VideoWriterID[CurrentQuality].c_str(),
                                            iid);
}

bool ReportUnusable(bool video) {
    ShowMessage(video ? Text::CannotQueueVideoRecorder : Text::CannotQueueAudioRecorder,
                MyLoadString(Text::CaptureSubject));
    return false;
}

}  // namespace

bool Recorders::OpenRecordingDevices() {
    const bool video = IsAvailable(true);
    const bool audio = IsAvailable(false);
    if (!video && !audio) return ReportUnusable(VideoOn[CurrentQuality]);

    const bool oneDevice =
        video && audio && media::EqualNoCase(ChosenRecorder(true).id, ChosenRecorder(false).id);
    recordsAudio_ = oneDevice && VideoRecorderHas(Capability::kVideo) &&
                    VideoRecorderHas(Capability::kAudio) && VideoRecorderHas(Capability::kPairsWithVideo);
    if ((audio && !recordsAudio_ && !Open(false)) || (video && !Open(true))) {
        CloseRecordingDevices();
        return false;
    }
    canInterleave_ = oneDevice && VideoRecorderHas(Capability::kInterleaves) &&
                     (video_.info.Flags & RecordingFlag::kRecordsAudioWithVideo) && VideoWriterInterleaves();
    EnableCapturePassThrough(true);
    return true;
}

bool Recorders::Open(bool video) {
    const int q = CurrentQuality;
    Recorder& recorder = video ? video_ : audio_;
    const Recorder& other = video ? audio_ : video_;
    OpenRecordingStruct request{.PartnerModule = other.module, .PartnerHandle = other.handle};
    if (VideoOn[q]) request.WritingImageFormat = &VideoWritingFormats[q];
    if (video) {
        request.Flags |= RecordFlag::kVideo;
        request.ImageFormat = VideoRecordingFormats[q];
    }
    if (!video || recordsAudio_) {
        request.Flags |= RecordFlag::kAudio;
        request.AudioFormat = AudioRecordingFormats[q];
        request.WritingAudioFormat = &AudioWritingFormats[q];
    }
    const DeviceChoice device = ChosenRecorder(video);
    Recorder opened;
    const int result = EXAVFILE_OpenRecording(device.id.c_str(), device.iid.c_str(), &opened.module,
                                              &opened.handle, &request);
    if (result == 0 || !opened) return result == 0 && ReportUnusable(video);

    recorder = opened;
    if (!EXAVFILE_GetRecordingInfo(opened.module, opened.handle, &opened.info))
        return video || ReportUnusable(false);
    recorder.info = opened.info;
    EXAVFILE_ReleaseFormatsFromGetRecordingInfo(opened.module, opened.handle, &opened.info);
    return true;
}

void Recorders::CloseRecordingDevices() {
    EnableCapturePassThrough(false);
    for (Recorder* recorder : {&video_, &audio_}) {
        if (*recorder) EXAVFILE_CloseRecording(recorder->module, recorder->handle);
        *recorder = {};
    }
    recordsAudio_ = canInterleave_ = false;
}

void Recorders::EnableCapturePassThrough(bool on) const {
    EnablePassThroughStruct request;
    const auto addAudio = [&] {
        if (on) request.Flags |= PassThroughFlag::kAudio;
        request.AudioFormat = AudioRecordingFormats[CurrentQuality];
    };
    if (video_) {
        if (on) request.Flags |= PassThroughFlag::kVideo;
        request.ImageFormat = VideoRecordingFormats[CurrentQuality];
        request.Window = hooks::PlaybackMonitor();
        if (recordsAudio_) addAudio();
        EXAVFILE_EnablePassThrough(video_.module, video_.handle, &request);
    }
    if (audio_) {
        addAudio();
        EXAVFILE_EnablePassThrough(audio_.module, audio_.handle, &request);
    }
}

Recorders::FreeTime Recorders::FreeTimeIn(bool video, const std::string& directory) const {
    const int q = CurrentQuality;
    const bool ownFiles = Of(video).WritesOwnFiles();
    GetFreeTimeOnDriveStruct room{.Percent = PercentDrivesAllowedToBeFull, .Directory = directory.c_str()};
    if (video) room.ImageFormat = &(ownFiles ? VideoRecordingFormats : VideoWritingFormats)[q];
    if (!video || CaptureInterleaved())
        room.AudioFormat = &(video && ownFiles ? AudioRecordingFormats : AudioWritingFormats)[q];

    const DeviceChoice device = ChosenRecorder(video);
    if (!ownFiles || !EXAVFILE_GetRecordFreeTimeOnDrive(device.id.c_str(), device.iid.c_str(), &room)) {
        const WriterTarget writer(video, q);
        EXAVFILE_GetFreeTimeOnDrive(writer.id.c_str(), writer.iid.c_str(), &room);
    }
    FreeTime time{FramesToMs(std::min(room.FrameCount, MsToFrames(kOpenEnd)))};
    if (room.AudioFormat)
        time.audioMs = std::min(SamplesToMsAt(*room.AudioFormat, room.SampleCount), kOpenEnd);
    return time;
}

std::optional<RecordingLevels> Recorders::ReadLevels() const {
    if (!recordsAudio_ && !CaptureAudio) return std::nullopt;
    const int channels = AudioRecordingFormats[CurrentQuality].Channels;
    const size_t size = 2 * static_cast<size_t>(std::max(channels, 1));
    std::vector<uint8_t> levels(size), peaks(size), averages(size);
    GetVUMeterStruct meter{
        .Levels = levels.data(), .Channels = channels, .Peaks = peaks.data(), .Averages = averages.data()};
    const Recorder& recorder = Of(false);
    if (EXAVFILE_GetVUMeterRecording(recorder.module, recorder.handle, &meter) <= 0) return std::nullopt;
    const auto scaled = [channels](const std::vector<uint8_t>& bytes) {
        return std::array{bytes[0] / 255.f, channels > 1 ? bytes[1] / 255.f : 0.f};
    };
    return RecordingLevels{scaled(levels), scaled(peaks), (meter.Clipped & 1) != 0};
}

}  // namespace corvel
