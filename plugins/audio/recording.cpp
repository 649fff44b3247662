#include "plugins/audio/recording.h"

#include <cmath>

#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/audio/audiofit.h"
#include "plugins/audio/complaints.h"
#include "plugins/audio/meter.h"
#include "plugins/audio/scrubbing.h"
#include "plugins/audio/settings.h"
#include "plugins/audio/wave_in.h"

namespace audio {
namespace {

constexpr int kNoSampleLimit = 268435455;
constexpr DWORD kLastBlockWaitMs = 15000;

// The file that a writer plug-in has opened for us.
struct Destination {
    void* handle;
    decltype(AVFILE_WriteNextAudioSamples)* write;
    int sampleLimit;
};

std::optional<media::PcmLayout> PreferredLayout(HMODULE writer, void* file) {
    WritingFileInfoStruct info;
    auto* getInfo = FIND_EXPORT(writer, AVFILE_GetWritingFileInfo);
    if (!getInfo || !getInfo(file, &info)) return std::nullopt;
    const auto layout =
        info.AudioFormats && info.AudioFormatCount > 0 ? LayoutOf(info.AudioFormats[0]) : std::nullopt;
    if (auto* release = FIND_EXPORT(writer, AVFILE_ReleaseFormatsFromGetWritingFileInfo))
        release(file, &info);
    return layout;
}

// The input runs from pass-through or the adding of a file on. Start and Stop only mark the stretch of it
// that is written.
class WaveRecording final : public plugin::Recording {
public:
    WaveRecording(const AudioFormatStruct& format, const media::PcmLayout& layout)
        : openFormat_(format), layout_(layout), correctionPercent_(CalibrationOf(format).correctionPercent) {}

    bool GetInfo(RecordingInfoStruct& info) override {
        info.BoardDelayFrames = 0;
        info.AudioFormats = &openFormat_;
        info.AudioFormatCount = 1;
        info.Flags = RecordingFlag::kHasMeter;
        std::ranges::copy(meterTable_, info.MeterTable);
        return true;
    }

    bool EnablePassThrough(const EnablePassThroughStruct& request) override {
        CloseInput();
        if (!(request.Flags & PassThroughFlag::kAudio)) return true;
        correctionPercent_ = CalibrationOf(request.AudioFormat).correctionPercent;
        return OpenInput(LayoutOf(request.AudioFormat));
    }

    int AddFile(AddRecordingFileStruct& file) override {
        if (!(file.Flags & RecordFlag::kAudio)) return 1;
        CloseInput();
        destination_.reset();
        writtenFrames_ = 0;
        auto* write = FIND_EXPORT(file.WriterModule, AVFILE_WriteNextAudioSamples);
        if (!write || !OpenInput(PreferredLayout(file.WriterModule, file.WriterHandle))) return 0;
        destination_ = {file.WriterHandle, write, file.SampleLimit > 0 ? file.SampleLimit : kNoSampleLimit};
        return 1;
    }

    bool RemoveFile(const RemoveRecordingFileStruct&) override {
        Stop();
        destination_.reset();
        return true;
    }

    bool Queue() override { return input_ && destination_ && !failed_; }

    bool Start() override {
        const auto position = Queue() ? input_->Position() : std::nullopt;
        if (!position) return false;
        const win::Guard guard(writeLock_);
        writeFrom_ = *position;
        writeUntil_ = INT64_MAX;
        writing_ = true;
        return true;
    }

    // Waits for the block that holds the present moment, so that the file ends here and not before.
    bool Stop() override {
        if (!writing_) return true;
        const int64_t position = input_->Position().value_or(0);
        const win::Guard guard(writeLock_);
        writeUntil_ = position;
        captured_.Wait(
            guard, [this] { return failed_ || capturedUntil_ >= writeUntil_; }, kLastBlockWaitMs);
        writing_ = false;
        return !failed_;
    }

    int GetPosition(GetPositionStruct& position) override {
        position.Position = writtenFrames_;
        if (!writing_ || failed_) return kPositionStopped;
        return position.Position < destination_->sampleLimit ? 1 : kPositionPastEnd;
    }

    bool GetMeter(GetVUMeterStruct& meter) override {
        if (!HasLevelArrays(meter)) return false;
        const win::Guard guard(levelLock_);
        if (levels_ && !failed_)
            ShowLevels(*levels_, layout_.channels, meterTable_, MeterKind::Recording, meter);
        return true;
    }

    bool Close() override {
        CloseInput();
        return true;
    }

private:
    bool OpenInput(const std::optional<media::PcmLayout>& layout) {
        if (!layout) return false;
        layout_ = *layout;
        capturedUntil_ = 0;
        failed_ = false;
        input_.emplace(layout_, WaveIn::Listener{[this](auto... block) { OnBlock(block...); },
                                                 [this](TextId what) { OnFailure(what); }});
        const TextId failure = input_->Open();
        if (failure != Text::None) input_.reset();
        Complain(Text::WaveRecorderCaption, failure);
        return input_.has_value();
    }

    void CloseInput() {
        if (!input_) return;
        Stop();
        const TextId closing = input_->Close();
        input_.reset();
        {
            const win::Guard guard(levelLock_);
            levels_.reset();
        }
        Complain(Text::WaveRecorderCaption,
                 deviceFailure_ != Text::None ? std::exchange(deviceFailure_, Text::None) : closing);
    }

    void OnFailure(TextId what) {
        const win::Guard guard(writeLock_);
        deviceFailure_ = what;
        failed_ = true;
        captured_.NotifyAll();
    }

    void OnBlock(int64_t position, media::ByteSpan samples) {
        {
            const win::Guard guard(levelLock_);
            levels_ = MeasureLevels(samples, layout_);
        }
        const int align = layout_.BlockAlign();
        const win::Guard guard(writeLock_);
        capturedUntil_ = position + std::ssize(samples) / align;
        const int64_t from = std::max(position, writeFrom_);
        const int64_t until = std::min(capturedUntil_, writeUntil_);
        if (writing_ && !failed_ && from < until) {
            const auto wanted = samples.subspan(static_cast<size_t>(from - position) * align,
                                                static_cast<size_t>(until - from) * align);
            failed_ = !plugin::Guarded([&] { return Write(CorrectDrift(wanted)); });
        }
        captured_.NotifyAll();
    }

    media::ByteSpan CorrectDrift(media::ByteSpan samples) {
        if (correctionPercent_ == 0) return samples;
        const double frames = static_cast<double>(samples.size()) / layout_.BlockAlign();
        corrected_.resize(static_cast<size_t>(std::floor(frames * correctionPercent_ / 100 + frames)) *
                          layout_.BlockAlign());
        (correctionPercent_ < 0 ? SuperSampleSound : InterpolateSound)(corrected_, samples, layout_);
        return corrected_;
    }

    bool Write(media::ByteSpan samples) {
        const int count = std::min(static_cast<int>(samples.size()) / layout_.BlockAlign(),
                                   destination_->sampleLimit - writtenFrames_);
        if (count <= 0) return true;
        WriteNextAudioSamplesStruct request{.SampleCount = count,
                                            .Buffer = const_cast<uint8_t*>(samples.data()),
                                            .ByteCount = count * layout_.BlockAlign(),
                                            .Format = FormatOf(layout_)};
        if (destination_->write(destination_->handle, &request) <= 0) return false;
        writtenFrames_ += count;
        return true;
    }

    OwnedAudioFormat openFormat_;
    const MeterTable meterTable_ = LoadMeterTable(*OpenIni());

    // These change only while nothing is being written.
    media::PcmLayout layout_;
    double correctionPercent_;
    std::optional<Destination> destination_;

    // The meter has a lock of its own, so that a slow writer does not stall the editor.
    win::Lock levelLock_;
    std::optional<Levels> levels_;

    win::Lock writeLock_;
    win::Condition captured_;
    int64_t capturedUntil_ = 0;
    int64_t writeFrom_ = 0;
    int64_t writeUntil_ = 0;
    media::Bytes corrected_;
    TextId deviceFailure_ = Text::None;
    std::atomic<bool> writing_ = false;
    std::atomic<bool> failed_ = false;
    std::atomic<int> writtenFrames_ = 0;

    std::optional<WaveIn> input_;  // last, so that its thread ends before the rest goes
};

}  // namespace

std::unique_ptr<plugin::Recording> OpenRecording(const OpenRecordingStruct& request) {
    const auto layout = LayoutOf(request.AudioFormat);
    if (!layout || layout->bitsPerSample != 16 || !StopScrubbing()) return nullptr;
    return std::make_unique<WaveRecording>(request.AudioFormat, *layout);
}

}  // namespace audio
