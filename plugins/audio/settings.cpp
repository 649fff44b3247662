#include "plugins/audio/settings.h"

#include <cmath>

#include "callback/include/ini.h"
#include "libs/media/bytes.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/audio/pcm.h"
#include "plugins/audio/settings_dialogs.h"

namespace audio {
namespace {

constexpr char kRecordingSection[] = "AudioRecordingSettings";
constexpr char kCalibrationSection[] = "AudioRecordingSettings_Advanced";
constexpr size_t kCalibrationSize = 32;
constexpr double kLargestOffsetFrames = 100;

AudioFormatStruct LoadFormat(CVexilIni& ini, const char* section, int defaultRate) {
    const bool is8Bit = std::string_view(ini.GetString(section, "Compression")) == FormatId::kPcm8;
    const media::PcmLayout layout{ini.GetInt(section, "SamplesPerSecond", defaultRate),
                                  ini.GetInt(section, "Channels", 2), is8Bit ? 8 : 16};
    return FormatOf(layout.IsValid() ? layout : media::PcmLayout{defaultRate, 2});
}

void SaveFormat(CVexilIni& ini, const char* section, const AudioFormatStruct& format) {
    ini.SetInt(section, "Channels", format.Channels);
    ini.SetInt(section, "SamplesPerSecond", format.SamplesPerSecond);
    ini.SetString(section, "Compression", format.Guid);
}

CalibrationSettings LoadCalibration(CVexilIni& ini) {
    return {
        ini.GetInt(kCalibrationSection, "TotalNumberOfFrames", 0),
        ini.GetDouble(kCalibrationSection, "OffsetInFrames", 0, -kLargestOffsetFrames, kLargestOffsetFrames),
        ini.GetDouble(kCalibrationSection, "SamplesCorrectionPercent", 0, -kLargestCorrectionPercent,
                      kLargestCorrectionPercent),
        ini.GetBool(kCalibrationSection, "AudioBeforeVideo", true)};
}

void SaveCalibration(CVexilIni& ini, const CalibrationSettings& calibration) {
    ini.SetUInt(kCalibrationSection, "TotalNumberOfFrames", calibration.totalFrames);
    ini.SetDouble(kCalibrationSection, "OffsetInFrames", calibration.offsetFrames);
    ini.SetDouble(kCalibrationSection, "SamplesCorrectionPercent", calibration.correctionPercent);
    ini.SetBool(kCalibrationSection, "AudioBeforeVideo", calibration.audioBeforeVideo);
}

void AttachCalibration(AudioFormatStruct& format, const CalibrationSettings& calibration) {
    media::ByteWriter record;
    record.I32(calibration.totalFrames);
    record.U32(0);
    record.F64(calibration.offsetFrames);
    record.F64(calibration.correctionPercent);
    record.U8(calibration.audioBeforeVideo);
    record.Zeros(kCalibrationSize - record.Size());
    AttachExtra(format, record.View());
}

// Starts the output from the remembered format or from the caller's, without the caller's extra data.
bool Propose(SetSettingsStruct& settings, CVexilIni& ini, const char* section, int defaultRate) {
    if (!(settings.Flags & SettingsFlag::kAudio)) return false;
    const bool remembered = settings.Flags & SettingsFlag::kUseDefaults;
    settings.OutputAudioFormat =
        remembered ? LoadFormat(ini, section, defaultRate) : settings.InputAudioFormat;
    AttachExtra(settings.OutputAudioFormat, {});
    if (remembered) settings.Result = 1;
    return true;
}

}  // namespace

CalibrationSettings CalibrationOf(const AudioFormatStruct& format) {
    media::ByteReader record(ExtraBytes(format));
    if (record.Size() != kCalibrationSize) return {};
    CalibrationSettings calibration{.totalFrames = record.I32()};
    record.Skip(sizeof(uint32_t));
    calibration.offsetFrames = record.F64();
    const double percent = record.F64();
    calibration.correctionPercent = std::abs(percent) <= kLargestCorrectionPercent ? percent : 0;
    calibration.audioBeforeVideo = record.U8() != 0;
    return calibration;
}

bool NegotiateFormat(SetSettingsStruct& settings, const char* section) {
    const Ini ini = OpenIni();
    ini->BeginBatch();
    if (!Propose(settings, *ini, section, 48000)) return false;
    if (settings.Flags & SettingsFlag::kShowDialog) {
        settings.Result = RunFormatDialog(settings.Parent, settings.OutputAudioFormat, nullptr);
        if (settings.Result) SaveFormat(*ini, section, settings.OutputAudioFormat);
    }
    return true;
}

bool NegotiateRecordingFormat(SetSettingsStruct& settings) {
    const Ini ini = OpenIni();
    ini->BeginBatch();
    if (!Propose(settings, *ini, kRecordingSection, 44100)) return false;
    const bool remembered = settings.Flags & SettingsFlag::kUseDefaults;
    CalibrationSettings calibration =
        remembered ? LoadCalibration(*ini) : CalibrationOf(settings.InputAudioFormat);
    settings.Result = settings.Flags & SettingsFlag::kShowDialog
                          ? RunFormatDialog(settings.Parent, settings.OutputAudioFormat, &calibration)
                          : remembered;
    SaveFormat(*ini, kRecordingSection, settings.OutputAudioFormat);
    SaveCalibration(*ini, calibration);
    AttachCalibration(settings.OutputAudioFormat, calibration);
    return true;
}

}  // namespace audio
