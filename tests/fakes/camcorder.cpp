// A video recorder that hears as well as sees: an orange picture and a 1 kHz tone. It takes the sound beside
// the picture, into the video file or a file of its own. Each time it is asked for its position it records a
// frame and the sound of that frame. Into a file whose name holds "loud" it peaks from kPeakFrame on; into
// one whose name holds "halts" it stops recording at kHaltFrame, as a tape with a gap does.
//
// Built twice: the file camcorder_disk.vxf opens and closes its files itself, through the writers that the
// editor names.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/vxfile.h"
#include "plugins/common/recording.h"

namespace {

// Records a synthetic picture and tone into the files that the host adds. AVFILE_OpenRecording
// fixes the formats and hands out a Camcorder; AddFile then stores where picture and sound go, and
// GetPosition writes one frame of each and counts it. That count, reset by AddFile, sets the
// reported position, the tone's phase, the limits and the moment of peaking or halting. Depending
// on the build, the writer handles come from the caller, or AddFile opens them and RemoveFile
// closes them.
constexpr int kSampleRate = 48'000;  // unless the file asks for another
constexpr int kToneHz = 1000;
constexpr int kPeakFrame = 12;
constexpr int kHaltFrame = 20;
constexpr int kCodecDataSize = 40;
constexpr uint8_t kCodecDataFirst = 0x40;  // the codec data counts up from here

#ifdef WRITES_OWN_FILES
constexpr bool kWritesOwnFiles = true;
#else
constexpr bool kWritesOwnFiles = false;
#endif

// GetModuleHandleA neither loads the library nor adds a reference, so vxfile.dll must already be
// in the process, and the handle needs no FreeLibrary.
HMODULE Host() {
    return GetModuleHandleA("vxfile.dll");
}

class Camcorder final : public plugin::Recording {
public:
    Camcorder(const ImageFormatStruct& picture, const AudioFormatStruct& sound, const ImageFormatStruct& file)
        : picture_(picture), sound_(sound), pictureFileFormat_(file) {}

private:
    bool GetInfo(RecordingInfoStruct& info) override {
        info.Flags =
            RecordingFlag::kRecordsAudioWithVideo | (kWritesOwnFiles ? RecordingFlag::kWritesOwnFiles : 0);
        return true;
    }
    bool EnablePassThrough(const EnablePassThroughStruct&) override { return true; }
    int AddFile(AddRecordingFileStruct& file) override {
        // Opening comes before the copy, so that the stored struct carries the module and handle
        // that the open filled in. On failure nothing stored has changed yet.
        if (kWritesOwnFiles && !OpenOwnFile(file)) return -2;
        (file.Flags == RecordFlag::kAudio ? soundFile_ : pictureFile_) = file;
        // The file added last decides these two for the whole recording, whichever medium it
        // holds.
        loud_ = std::strstr(file.Path->Text(), "loud") != nullptr;
        halts_ = std::strstr(file.Path->Text(), "halts") != nullptr;
        frames_ = 0;
        return 1;
    }
    bool RemoveFile(const RemoveRecordingFileStruct& removed) override {
        AddRecordingFileStruct& file = removed.Flags == RecordFlag::kAudio ? soundFile_ : pictureFile_;
        // Only handles opened here are closed here; in the other build they stay the caller's.
        if (kWritesOwnFiles && file.WriterHandle) {
            FIND_EXPORT(Host(), EXAVFILE_CloseFileForWrite)(file.WriterModule, file.WriterHandle);
        }
        file = {};
        return true;
    }

    bool OpenOwnFile(AddRecordingFileStruct& file) const {
        const bool picture = file.Flags != RecordFlag::kAudio;
        const bool sound = file.Flags != RecordFlag::kVideo;
        OpenFileForWriteStruct request{.Path = file.Path,
                                       .Flags = OpenWriteFlag::kRealTime,
                                       .FrameCount = picture ? 1'000'000 : 0,
                                       .SampleCount = sound ? 1'000'000'000 : 0,
                                       .ImageFormat = pictureFileFormat_,
                                       .AudioFormat = sound_};
        const auto open = FIND_EXPORT(Host(), EXAVFILE_OpenFileForWrite);
        return open(file.WriterDeviceID, file.WriterDeviceIID, &file.WriterModule, &file.WriterHandle,
                    &request) > 0;
    }
    bool Queue() override { return true; }
    bool Start() override { return true; }
    bool Stop() override { return true; }

    bool GetMeter(GetVUMeterStruct& meter) override {
        // frames_ counts the frames already recorded, so the meter first peaks once 12 are done,
        // 0.48 seconds in at 25 frames a second.
        const bool peaking = loud_ && frames_ >= kPeakFrame;
        for (int channel = 0; channel < std::min(meter.Channels, 2); ++channel)
            meter.Levels[channel] = meter.Peaks[channel] = peaking ? 255 : 90;
        meter.Clipped = peaking;
        return true;
    }

    int GetPosition(GetPositionStruct& position) override {
        // The picture sets the unit while it has a writer: positions are frames then, and samples
        // for sound alone.
        const AddRecordingFileStruct& timing = pictureFile_.WriterHandle ? pictureFile_ : soundFile_;
        // At 48,000 Hz and 25/1 this is 1920; at 30000/1001 the division drops the fraction of
        // 1601.6 and gives 1601. The 64-bit product keeps a large scale from overflowing, and
        // std::max keeps a zero rate from dividing.
        const int samplesPerFrame =
            static_cast<int>(int64_t{sound_.SamplesPerSecond} * picture_.Scale / std::max(picture_.Rate, 1));
        position.Position = pictureFile_.WriterHandle ? frames_ : frames_ * samplesPerFrame;
        // Limits are tested before writing, so the call that finds one reached adds nothing. With
        // 1920 samples a frame and a SampleLimit of 4800, frames 0 to 2 are written and the next
        // call ends at 5760, as sound ends on whole frames. Zero means no limit.
        if (timing.FrameLimit > 0 && frames_ == timing.FrameLimit) return kPositionPastEnd;
        if (timing.SampleLimit > 0 && frames_ * samplesPerFrame >= timing.SampleLimit)
            return kPositionPastEnd;
        // Checked after the limits, so a limit of 20 frames still counts as a regular end.
        if (halts_ && frames_ >= kHaltFrame) return kPositionStopped;
        // A failed picture write skips the sound. The sound goes into the picture's file only if
        // that was added for both.
        const bool written =
            (!pictureFile_.WriterHandle || WritePicture()) &&
            WriteSound(pictureFile_.Flags == RecordFlag::kVideoWithAudio ? pictureFile_ : soundFile_,
                       samplesPerFrame);
        // Counted after both writes, because WriteSound takes the tone's phase from the index of
        // the current frame.
        ++frames_;
        return written ? 1 : kPositionStopped;
    }

    bool WritePicture() {
        std::vector<uint32_t> pixels(picture_.Width * picture_.Height, 0xFFF08010);
        WriteNextVideoFrameStruct frame{.Buffer = pixels.data(), .Format = picture_};
        frame.ByteCount = frame.Format.ImageSize;
        const auto write = FIND_EXPORT(pictureFile_.WriterModule, AVFILE_WriteNextVideoFrame);
        return write(pictureFile_.WriterHandle, &frame) > 0;
    }

    bool WriteSound(const AddRecordingFileStruct& file, int count) {
        // A missing sound file is no failure, so a recording of the picture alone goes on.
        if (!file.WriterHandle) return true;
        const int channels = std::max(sound_.Channels, 1);
        std::vector<int16_t> samples(size_t{1} * channels * count);
        for (int i = 0; i < count; ++i) {
            // Time runs from the start of the recording, not of the block, so the sine continues
            // smoothly from one block to the next: frame 1 begins at sample 1920. The 64-bit
            // product holds for long recordings.
            const double t = static_cast<double>(int64_t{frames_} * count + i) / sound_.SamplesPerSecond;
            const auto value = static_cast<int16_t>(9000 * std::sin(2 * std::numbers::pi * kToneHz * t));
            for (int channel = 0; channel < channels; ++channel) samples[i * channels + channel] = value;
        }
        WriteNextAudioSamplesStruct block{.SampleCount = count,
                                          .Buffer = samples.data(),
                                          .ByteCount = static_cast<int32_t>(samples.size() * 2),
                                          .Format = sound_};
        const auto write = FIND_EXPORT(file.WriterModule, AVFILE_WriteNextAudioSamples);
        return write(file.WriterHandle, &block) > 0;
    }

    const ImageFormatStruct picture_;
    const AudioFormatStruct sound_;
    const ImageFormatStruct pictureFileFormat_;
    // Empty until AddFile; a null WriterHandle means that no such file is being written.
    AddRecordingFileStruct pictureFile_;
    AddRecordingFileStruct soundFile_;
    int frames_ = 0;
    bool loud_ = false;
    bool halts_ = false;
};

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info) {
    static const plugin::DeviceDescription device{
        "CAMCORDER", "CAMCORDER", "Camcorder", 1000,
        Capability::kVideo | Capability::kAudio | Capability::kPairsWithVideo | Capability::kInterleaves};
    return Describe(device, info);
}

// For a batch capture it proposes a picture that carries 40 bytes of codec data, which stay its own: their
// release overwrites them.
CORVEL_EXPORT int AVFILE_SetRecordingSettings(SetSettingsStruct* settings) {
    settings->OutputImageFormat = MakeImageFormat(FormatId::kRgba, 64, 48, ImageFlag::kAlphaInvalid);
    settings->OutputAudioFormat = MakePcmFormat(kSampleRate, 2);
    if (settings->Flags & SettingsFlag::kForBatchCapture) {
        // Taken with malloc because the release function below gives it back with free. The bytes
        // run from 0x40 to 0x67.
        auto* codecData = static_cast<uint8_t*>(std::malloc(kCodecDataSize));
        for (int i = 0; i < kCodecDataSize; ++i) codecData[i] = static_cast<uint8_t>(kCodecDataFirst + i);
        settings->OutputImageFormat.ExtraData = codecData;
        settings->OutputImageFormat.ExtraSize = kCodecDataSize;
    }
    return settings->Result = 1;
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromSetRecordingSettings(SetSettingsStruct* settings) {
    auto* codecData = static_cast<uint8_t*>(settings->OutputImageFormat.ExtraData);
    // There is nothing to release for settings made without codec data, nor at a second call,
    // since the pointer is cleared below.
    if (!codecData) return 1;
    std::fill_n(codecData, settings->OutputImageFormat.ExtraSize, 0xDD);
    std::free(codecData);
    settings->OutputImageFormat.ExtraData = nullptr;
    return 1;
}

// The device records RGBA at the file's size and rate, whatever the file's own format is; that one
// goes along for OpenOwnFile. Either format may be null, which gives 64 x 48 at 25 frames a
// second, or 48 kHz stereo.
CORVEL_EXPORT int AVFILE_OpenRecording(void** handle, OpenRecordingStruct* request) {
    const ImageFormatStruct* file = request->WritingImageFormat;
    ImageFormatStruct picture =
        MakeImageFormat(FormatId::kRgba, file ? file->Width : 64, file ? file->Height : 48,
                        ImageFlag::kAlphaInvalid | ImageFlag::kProgressive);
    picture.Rate = file ? file->Rate : 25;
    picture.Scale = file ? file->Scale : 1;
    const AudioFormatStruct sound =
        request->WritingAudioFormat ? *request->WritingAudioFormat : MakePcmFormat(kSampleRate, 2);
    const ImageFormatStruct fileFormat = file ? *file : picture;
    return plugin::Recording::HandOut(
        handle, [&] { return std::make_unique<Camcorder>(picture, sound, fileFormat); });
}

// Only a device that writes its files itself is asked.
CORVEL_EXPORT int AVFILE_GetRecordFreeTimeOnDrive(GetFreeTimeOnDriveStruct* request) {
    request->FrameCount = 100'000;
    request->SampleCount = 100'000'000;
    return 1;
}
