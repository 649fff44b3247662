// Reading and writing WAV files.
#include "callback/include/file_names.h"
#include "plugins/audio/complaints.h"
#include "plugins/audio/pcm.h"
#include "plugins/common/output_file.h"
#include "plugins/common/reading.h"
#include "plugins/common/writing.h"

namespace audio {
namespace {

constexpr char kExtension[] = "wav";
constexpr uint8_t kPcm8Silence = 128;

// The file's own format and, beside 8 bits, 16.
std::vector<AudioFormatStruct> OfferedFormats(const media::PcmLayout& layout) {
    std::vector formats{FormatOf(layout)};
    if (layout.bitsPerSample == 8)
        formats.push_back(FormatOf({layout.samplesPerSecond, layout.channels, 16}));
    return formats;
}

// The file's layout at the depth that a caller's format names.
std::optional<media::PcmLayout> AtDepthOf(const AudioFormatStruct& format, media::PcmLayout layout) {
    layout.bitsPerSample = format.Is(FormatId::kPcm16) ? 16 : 8;
    return format.Is(FormatId::kPcm16) || format.Is(FormatId::kPcm8) ? std::optional(layout) : std::nullopt;
}

class WaveReader final : public plugin::Reader {
public:
    WaveReader(std::string path, win::File file, const media::WaveFile& wave)
        : path_(std::move(path)),
          file_(std::move(file)),
          wave_(wave),
          formats_(OfferedFormats(wave.layout)) {}

    bool GetInfo(ReadingFileInfoStruct& info) override {
        info.FileTime = file_.LastWriteTime();
        info.SampleCount = wave_.frameCount;
        info.AudioFormats = formats_.data();
        info.AudioFormatCount = static_cast<int32_t>(formats_.size());
        info.Path = path_.c_str();
        return true;
    }

    // Beyond its end the file reads as silence.
    bool ReadSamples(ReadAudioSamplesStruct& request) override {
        const auto wanted = AtDepthOf(request.Requested, wave_.layout);
        if (!wanted || request.FirstSample < 0 || request.SampleCount < 0) return false;
        const int64_t wantedBytes = int64_t{request.SampleCount} * wanted->BlockAlign();
        if (wantedBytes > request.BufferSize) return false;

        const size_t count = std::clamp(wave_.frameCount - request.FirstSample, 0, request.SampleCount);
        const uint64_t position =
            wave_.dataPosition + uint64_t{1} * request.FirstSample * wave_.layout.BlockAlign();
        media::Bytes stored(count * wave_.layout.BlockAlign()), scratch;
        if (!file_.ReadAt(position, stored)) return false;

        auto* const buffer = static_cast<uint8_t*>(request.Buffer);
        const auto samples = WithDepth(stored, wave_.layout.bitsPerSample, wanted->bitsPerSample, scratch);
        std::fill(std::ranges::copy(samples, buffer).out, buffer + wantedBytes,
                  wanted->bitsPerSample == 8 ? kPcm8Silence : 0);
        request.DeliveredCount = request.SampleCount;
        request.Delivered = *wanted == wave_.layout ? formats_.front() : FormatOf(*wanted);
        return true;
    }

private:
    const std::string path_;
    const win::File file_;
    const media::WaveFile wave_;
    std::vector<AudioFormatStruct> formats_;
};

class WaveWriter final : public plugin::Writer {
public:
    // A capture's format is that of its first samples.
    WaveWriter(std::string path, win::File file, const media::PcmLayout& layout, bool formatFollowsSamples)
        : path_(std::move(path)),
          file_(std::move(file)),
          layout_(layout),
          formats_(OfferedFormats(layout)),
          formatFollowsSamples_(formatFollowsSamples) {}

    bool GetInfo(WritingFileInfoStruct& info) override {
        info.AudioFormats = formats_.data();
        info.AudioFormatCount = static_cast<int32_t>(formats_.size());
        return true;
    }

    bool WriteSamples(WriteNextAudioSamplesStruct& request) override {
        if (std::exchange(formatFollowsSamples_, false)) layout_ = LayoutOf(request.Format).value_or(layout_);
        const auto given = AtDepthOf(request.Format, layout_);
        const uint64_t bytes = uint64_t{1} * request.SampleCount * layout_.BlockAlign();
        if (!given || request.Format.Channels != layout_.channels) return false;
        if (dataBytes_ + bytes > media::kMostWaveDataBytes) return false;

        const auto samples =
            media::AsBytes(request.Buffer, static_cast<size_t>(request.SampleCount) * given->BlockAlign());
        if (!file_.WriteAt(DataEnd(),
                           WithDepth(samples, given->bitsPerSample, layout_.bitsPerSample, scratch_)))
            return false;
        dataBytes_ += static_cast<uint32_t>(bytes);
        // Kept current, so that a recording survives a crash.
        return file_.WriteAt(0, media::WaveHeader(layout_, dataBytes_));
    }

    bool Finish() override {
        if (dataBytes_ == 0) return file_.Close() && DeleteFileA(path_.c_str());
        // Also cuts off what a failed write left behind.
        return file_.Truncate(DataEnd() + dataBytes_ % 2) &&
               file_.WriteAt(0, media::WaveHeader(layout_, dataBytes_)) && file_.Close();
    }

private:
    uint64_t DataEnd() const { return uint64_t{media::kWaveHeaderSize} + dataBytes_; }

    const std::string path_;
    win::File file_;
    media::PcmLayout layout_;
    std::vector<AudioFormatStruct> formats_;
    bool formatFollowsSamples_;
    uint32_t dataBytes_ = 0;
    media::Bytes scratch_;
};

TextId Explanation(media::WaveError error) {
    switch (error) {
        case media::WaveError::NotPlainPcm: return Text::WaveIsNotPlainPcm;
        case media::WaveError::Compressed: return Text::WaveIsCompressed;
        case media::WaveError::Misaligned: return Text::WaveIsMisaligned;
        case media::WaveError::TooManyChannels: return Text::WaveHasTooManyChannels;
        default: return Text::None;
    }
}

}  // namespace
}  // namespace audio

using namespace audio;

std::unique_ptr<plugin::Reader> plugin::OpenReader(const PluginPath& given, int&) {
    std::string path = WithDefaultExtension(given, kExtension);
    win::File file = win::File::OpenForReading(path);
    if (!file) return nullptr;
    const auto parsed = media::ParseWaveFile(file);
    if (const auto* error = std::get_if<media::WaveError>(&parsed)) {
        ComplainAbout(path, Explanation(*error));
        return nullptr;
    }
    return std::make_unique<WaveReader>(std::move(path), std::move(file), std::get<media::WaveFile>(parsed));
}

std::unique_ptr<plugin::Writer> plugin::OpenWriter(OpenFileForWriteStruct& request) {
    const auto layout = LayoutOf(request.AudioFormat);
    if (!layout) return nullptr;
    win::File file = CreateOutputFile(request, kExtension);
    if (!file) return nullptr;
    return std::make_unique<WaveWriter>(request.Path->Text(), std::move(file), *layout,
                                        request.Flags & OpenWriteFlag::kRealTime);
}

bool plugin::GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    constexpr int kSamplesWithoutDrive = 200'000'000;
    if (!request.Directory) {
        request.SampleCount = kSamplesWithoutDrive;
        return true;
    }
    GetFreeTimeOnDriveStruct sound{
        .Percent = request.Percent, .Directory = request.Directory, .AudioFormat = request.AudioFormat};
    const bool known = request.AudioFormat && GetNumSamplesLeftOnDrive(&sound);
    request.SampleCount = sound.SampleCount;
    return known;
}
