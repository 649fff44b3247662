#include "callback/include/file_names.h"
#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "libs/media/timecode.h"
#include "plugins/avi/aviio/settings.h"
#include "plugins/avi/common/video_settings.h"
#include "plugins/common/reading.h"
#include "plugins/common/writing.h"

namespace plugin {
namespace {

constexpr int kSamplesWithoutDrive = 200'000'000;
constexpr double kLongestSeconds = 40'000;
constexpr int kMostFrames = 40'000'000;

DeviceDescription DeviceWith(uint32_t capabilities) {
    return {.id = "DA70E8C1-E6D6-11d1-8933-000094753E29",
            .iid = "DA70E8C2-E6D6-11d1-8933-000094753E29",
            .name = MyLoadString(Text::CodecAviDevice),
            .priority = 0,
            .capabilities = Capability::kVideo | Capability::kSortsLast | capabilities,
            .extensions = {"avi"},
            .extensionDescriptions = {MyLoadString(Text::CodecAviFiles)}};
}

double VideoBytesPerSecond(const ImageFormatStruct& format) {
    const auto settings = avi::CompressionSettingsOf(format);
    if (!settings) return 0;
    if (settings->DataRate != 0) return settings->DataRate * 1000.0;
    // Full quality is guessed to halve the size.
    const double shrinkage = settings->Quality > settings->kUnsetQuality ? settings->Quality * 0.00005 : 1;
    return avi::FramesPerSecond(format) * format.ImageSize * shrinkage;
}

}  // namespace

const DeviceDescription& ReadingDevice() {
    static const DeviceDescription device = DeviceWith(Capability::kAudio);
    return device;
}

const DeviceDescription& WritingDevice() {
    static const DeviceDescription device = DeviceWith(Capability::kInterleaves);
    return device;
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    return avi::NegotiateCodecFormats(settings);
}

bool GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    if (!request.Directory) {
        request.SampleCount = kSamplesWithoutDrive;
        return true;
    }
    const ImageFormatStruct* const image = request.ImageFormat;
    const AudioFormatStruct* const audio = request.AudioFormat;
    const double bytesPerSecond =
        (image ? VideoBytesPerSecond(*image) : 0) +
        (audio ? static_cast<double>(audio->BlockAlign) * audio->SamplesPerSecond : 0);
    const double seconds = std::min(
        static_cast<double>(GetBytesOnDrive(&request)) / std::max(bytesPerSecond, 1.0), kLongestSeconds);
    if (audio) request.SampleCount = media::TruncateToInt(audio->SamplesPerSecond * seconds);
    if (image)
        request.FrameCount =
            std::min(media::TruncateToInt(avi::FramesPerSecond(*image) * seconds), kMostFrames);
    return true;
}

}  // namespace plugin
