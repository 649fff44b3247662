/*
 * Opens the job's video and audio recorders, switches their pass-through, closes them, and samples
 * their sound levels on a meter thread. OpenRecorders first decides whether the video recorder
 * takes the audio too, and that flag then steers opening, pass-through and closing. The handles
 * are shared with the meter thread, so closing or reopening them happens under the job's
 * meterLock. The settings dialogs copy an accepted format into the job and then close and open the
 * recorders again.
 */
#include "tapelog/recorders.h"

#include <bit>
#include <cstring>

#include "callback/include/texts.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"
#include "tapelog/tape_job.h"

namespace tape {
namespace {

constexpr DWORD kMeterPeriodMs = 33;
// Both messages carry channel 0 in wParam and channel 1 in lParam, each a float packed by Bits.
constexpr UINT kMeterLevels = WM_USER + 1;
constexpr UINT kMeterPeaks = WM_USER + 4;

// Only an answer of exactly 1 counts as yes; any other value means that the recorder lacks the
// capability.
bool Offers(const DeviceGroup& group, uint32_t capability) {
    return FILE_FindRecording(capability, group.recorderId.c_str(), group.recorderIid.c_str()) == 1;
}

// Needs a recorderFormat that is set and really points to an ImageFormatStruct, since the field is
// an untyped pointer.
const ImageFormatStruct& VideoFormat(const TapeJob& job) {
    return *static_cast<const ImageFormatStruct*>(job.video.recorderFormat);
}

const AudioFormatStruct& AudioFormat(const TapeJob& job) {
    return *static_cast<const AudioFormatStruct*>(job.audio.recorderFormat);
}

// The formats are released as soon as the call succeeds, so afterwards only plain values of info,
// such as Flags and BoardDelayFrames, may be read, not its formats.
bool Describe(HMODULE module, void* handle, RecordingInfoStruct& info) {
    info = {};
    if (!EXAVFILE_GetRecordingInfo(module, handle, &info)) return false;
    EXAVFILE_ReleaseFormatsFromGetRecordingInfo(module, handle, &info);
    return true;
}

// A false answer can leave the module and handle set, when the opening worked but the description
// failed. CloseRecorders still closes them then.
bool OpenAudio(TapeJob& job) {
    Recorders& recorders = job.recorders;
    OpenRecordingStruct request;
    request.Flags = RecordFlag::kAudio;
    request.AudioFormat = AudioFormat(job);
    request.PartnerModule = recorders.videoModule;
    request.PartnerHandle = recorders.videoHandle;
    request.WritingAudioFormat = static_cast<AudioFormatStruct*>(job.audio.writerFormat);
    const bool opened = EXAVFILE_OpenRecording(job.audio.recorderId.c_str(), job.audio.recorderIid.c_str(),
                                               &recorders.audioModule, &recorders.audioHandle, &request) &&
                        recorders.audioModule;
    return opened && Describe(recorders.audioModule, recorders.audioHandle, recorders.audioInfo);
}

bool OpenVideo(TapeJob& job) {
    Recorders& recorders = job.recorders;
    OpenRecordingStruct request;
    request.Flags = RecordFlag::kVideo;
    request.ImageFormat = VideoFormat(job);
    request.PartnerModule = recorders.audioModule;
    request.PartnerHandle = recorders.audioHandle;
    request.WritingImageFormat = static_cast<ImageFormatStruct*>(job.video.writerFormat);
    // One recorder for both kinds gets a single request with both flags and both formats, so
    // videoRecordsAudio must be settled before this call.
    if (job.audio.Present() && recorders.videoRecordsAudio) {
        request.Flags |= RecordFlag::kAudio;
        request.AudioFormat = AudioFormat(job);
        request.WritingAudioFormat = static_cast<AudioFormatStruct*>(job.audio.writerFormat);
    }
    if (!EXAVFILE_OpenRecording(job.video.recorderId.c_str(), job.video.recorderIid.c_str(),
                                &recorders.videoModule, &recorders.videoHandle, &request) ||
        !recorders.videoModule) {
        return false;
    }
    if (!Describe(recorders.videoModule, recorders.videoHandle, recorders.videoInfo)) return false;
    const bool interleaves = job.audio.Present() && job.audio.recorderId == job.video.recorderId &&
                             Offers(job.video, Capability::kInterleaves);
    // One file needs both the opened recording to report audio with its video and the device to
    // offer interleaving for a shared recorder id.
    recorders.oneFile = (recorders.videoInfo.Flags & RecordingFlag::kRecordsAudioWithVideo) && interleaves;
    // This is a reference into the settings: the device's own delay replaces kAskDeviceDelay
    // there, so a later reopening keeps that number and does not ask again.
    int& board = job.settings.delays.boardCapture;
    if (board == kAskDeviceDelay) board = recorders.videoInfo.BoardDelayFrames;
    job.boardDelay = board;
    // The audio fields become aliases of the video ones, so ReadLevels finds the sound without
    // knowing who records it. CloseRecorders must therefore close the pair only once.
    if (recorders.videoRecordsAudio) {
        recorders.audioModule = recorders.videoModule;
        recorders.audioHandle = recorders.videoHandle;
        recorders.audioInfo = recorders.videoInfo;
    }
    return true;
}

struct Levels {
    float level[2] = {};
    float peak[2] = {};
    bool clipped = false;
};

// Null when neither a recorder nor a player of sound is open.
bool ReadLevels(TapeJob& job, Levels& levels) {
    const Recorders& recorders = job.recorders;
    uint8_t level[8] = {};
    uint8_t peak[8] = {};
    uint8_t average[8] = {};
    GetVUMeterStruct meter{.Levels = level, .Peaks = peak, .Averages = average};
    int answer = 0;
    {
        // Keeps CloseRecorders from closing the handles between the check of the module and the
        // call that uses it.
        const win::ScopedLock lock(job.meterLock);
        if (job.audio.Present() && recorders.audioModule) {
            meter.Channels = AudioFormat(job).Channels;
            answer = EXAVFILE_GetVUMeterRecording(recorders.audioModule, recorders.audioHandle, &meter);
        } else if (job.audioPlayer && job.audioPlaylist) {
            meter.Channels = job.audioChannels;
            answer = EXAVFILE_GetVUMeterPlaying(job.audioPlayer, job.audioPlaylist, &meter);
        }
    }
    if (answer <= 0) return false;
    // Levels has room for two channels. Mono fills only the first and leaves the second at 0;
    // eight channels are cut to the first two.
    const int channels = std::clamp(meter.Channels, 1, 2);
    for (int channel = 0; channel < channels; ++channel) {
        // A byte of 128 becomes 0.5 and 255 becomes about 0.996, so the result stays below 1.
        levels.level[channel] = level[channel] / 256.0f;
        levels.peak[channel] = peak[channel] / 256.0f;
    }
    levels.clipped = meter.Clipped & 1;
    return true;
}

// Keeps the float's bit pattern instead of converting its value: 0.5 travels as 0x3F000000, where
// a plain cast to an integer would give 0. The receiver has to turn the bits back.
LPARAM Bits(float value) {
    return static_cast<LPARAM>(std::bit_cast<uint32_t>(value));
}

}  // namespace

bool SeparateAudioRecorder(const TapeJob& job) {
    return job.audio.Present() && (!job.recorders.videoRecordsAudio || !job.video.Present());
}

bool OpenRecorders(TapeJob& job) {
    Recorders& recorders = job.recorders;
    // Equal ids with a video present also mean that the audio is present, because an empty id
    // counts as absent.
    recorders.videoRecordsAudio = job.video.Present() && job.audio.recorderId == job.video.recorderId &&
                                  Offers(job.video, Capability::kVideo) &&
                                  Offers(job.video, Capability::kAudio) &&
                                  Offers(job.video, Capability::kPairsWithVideo);
    // The separate audio recorder opens first, so that OpenVideo can name its module and handle as
    // the partner. If the video then fails, the audio recorder stays open until CloseRecorders.
    if (SeparateAudioRecorder(job) && !OpenAudio(job)) return false;
    if (job.video.Present() && !OpenVideo(job)) return false;
    SetPassThrough(job, true);
    return true;
}

// Switching off sends the same requests without adding the flags. A recorder that is not open is
// skipped, so this can also run after a partly failed opening.
void SetPassThrough(TapeJob& job, bool on) {
    const Recorders& recorders = job.recorders;
    EnablePassThroughStruct request;
    if (job.batch && job.video.Present() && recorders.videoModule) {
        if (on) request.Flags |= PassThroughFlag::kVideo;
        request.ImageFormat = VideoFormat(job);
        request.Window = job.monitor;
        if (recorders.videoRecordsAudio && job.audio.Present()) {
            request.AudioFormat = AudioFormat(job);
            if (on) request.Flags |= PassThroughFlag::kAudio;
        }
        EXAVFILE_EnablePassThrough(recorders.videoModule, recorders.videoHandle, &request);
    }
    if (SeparateAudioRecorder(job) && recorders.audioModule) {
        if (on) request.Flags |= PassThroughFlag::kAudio;
        request.AudioFormat = AudioFormat(job);
        EXAVFILE_EnablePassThrough(recorders.audioModule, recorders.audioHandle, &request);
    }
}

// Can be called again after a close, since closed modules are null and are skipped.
// ReopenRecorders calls it with meterLock already held, so that lock must let its owner take it
// twice.
void CloseRecorders(TapeJob& job) {
    Recorders& recorders = job.recorders;
    const win::ScopedLock lock(job.meterLock);
    // Comes before the closing because the request needs the open handles.
    SetPassThrough(job, false);
    if (recorders.videoModule) {
        EXAVFILE_CloseRecording(recorders.videoModule, recorders.videoHandle);
        recorders.videoModule = nullptr;
        recorders.videoHandle = nullptr;
        if (recorders.videoRecordsAudio) {
            recorders.audioModule = nullptr;
            recorders.audioHandle = nullptr;
        }
    }
    if (recorders.audioModule && !recorders.videoRecordsAudio) {
        EXAVFILE_CloseRecording(recorders.audioModule, recorders.audioHandle);
        recorders.audioModule = nullptr;
        recorders.audioHandle = nullptr;
    }
}

namespace {

// Makes the job's format independent of the dialog's memory: the extra bytes are copied and
// ExtraData is pointed at the copy. With 40 extra bytes the vector and ExtraSize both become 40; a
// null pointer or a size of 0 or less gives a null pointer and size 0.
template <typename Format>
void Adopt(Format& format, std::vector<uint8_t>& extra, const Format& chosen) {
    format = chosen;
    const auto* bytes = static_cast<const uint8_t*>(chosen.ExtraData);
    extra.assign(bytes, bytes + (bytes && chosen.ExtraSize > 0 ? chosen.ExtraSize : 0));
    format.ExtraData = extra.empty() ? nullptr : extra.data();
    format.ExtraSize = static_cast<int32_t>(extra.size());
}

// Holds the lock over both steps, so the meter thread cannot read the handles between the closing
// and the opening.
void ReopenRecorders(TapeJob& job) {
    const win::ScopedLock lock(job.meterLock);
    CloseRecorders(job);
    if (!OpenRecorders(job)) MyMessageBox(Text::None, "error", "error", MB_OK);
}

void RecordingSettings(HWND parent, bool video) {
    TapeJob& job = *Job;
    DeviceGroup& group = video ? job.video : job.audio;
    SetSettingsStruct settings;
    settings.Parent = parent;
    settings.Flags = SettingsFlag::kShowDialog | SettingsFlag::kForBatchCapture |
                     (video ? SettingsFlag::kVideo : SettingsFlag::kAudio);
    if (video) {
        if (group.recorderFormat) settings.InputImageFormat = job.recording.image;
        if (!group.recorderFormat || !settings.InputImageFormat.Guid[0])
            settings.Flags |= SettingsFlag::kUseDefaults;
    } else {
        if (group.recorderFormat) settings.InputAudioFormat = job.recording.audio;
        if (!settings.InputAudioFormat.Guid[0]) settings.Flags |= SettingsFlag::kUseDefaults;
    }
    // The dialog gets a writable copy of the id, and whatever the buffer holds afterwards is taken
    // back, even when the dialog was not accepted.
    char iid[kIdLength] = {};
    media::CopyText(iid, group.recorderIid);
    const int result = EXAVFILE_SetRecordingSettings(group.recorderId.c_str(), iid, &settings);
    group.recorderIid = iid;
    // Without the lowest bit nothing is reopened. With it the recorders reopen even if result is
    // not positive, but then no new format is adopted.
    if (!(settings.Result & 1)) return;
    if (result > 0) {
        if (video) {
            Adopt(job.recording.image, job.recording.imageExtra, settings.OutputImageFormat);
            group.recorderFormat = &job.recording.image;
            // The input format still carries the pointer to the job's earlier extra data, which
            // Adopt may have freed, so it is emptied before the release call receives the
            // settings.
            settings.InputImageFormat = {};
        } else {
            Adopt(job.recording.audio, job.recording.audioExtra, settings.OutputAudioFormat);
            group.recorderFormat = &job.recording.audio;
            settings.InputAudioFormat = {};
        }
        EXAVFILE_ReleaseFormatsFromSetRecordingSettings(group.recorderId.c_str(), group.recorderIid.c_str(),
                                                        &settings);
    }
    ReopenRecorders(job);
}

}  // namespace

void VideoRecordingSettings(HWND parent) {
    RecordingSettings(parent, true);
}

void AudioRecordingSettings(HWND parent) {
    RecordingSettings(parent, false);
}

// The thread keeps a reference to the job, so StopMeter must run before the job is deleted. The
// quit event is manual-reset and is cleared first, or a second start would end after one sample.
void StartMeter(TapeJob& job) {
    job.meterQuit.Reset();
    job.meterThread = win::Thread([&job] {
        do {
            Levels levels;
            // A failed read leaves the levels at zero, and these are still posted, so the meter
            // drops instead of freezing. Clipping only ever sets oversaturated here; nothing in
            // this loop clears it.
            if (ReadLevels(job, levels) && levels.clipped) job.oversaturated = true;
            if (const HWND meter = job.meter) {
                // Posting does not wait for the window's thread, which may itself be waiting in
                // StopMeter for this loop to end.
                PostMessageA(meter, kMeterLevels, Bits(levels.level[0]), Bits(levels.level[1]));
                PostMessageA(meter, kMeterPeaks, Bits(levels.peak[0]), Bits(levels.peak[1]));
            }
        } while (!job.meterQuit.Wait(kMeterPeriodMs));
    });
}

void StopMeter(TapeJob& job) {
    job.meterQuit.Set();
    job.meterThread.Join();
}

}  // namespace tape
