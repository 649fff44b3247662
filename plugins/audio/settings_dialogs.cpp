#include "plugins/audio/settings_dialogs.h"

#include <algorithm>
#include <cmath>

#include "callback/include/texts.h"
#include "callback/texts/audio_device.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/format_words.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "plugins/audio/pcm.h"
#include "plugins/audio/resource.h"

namespace audio {
namespace {

struct RateChoice {
    int samplesPerSecond;
    const char* name;
};

constexpr RateChoice kRates[] = {{48000, "48 KHz"},    {44100, "44.1 KHz"},   {32000, "32 KHz"},
                                 {22050, "22.05 KHz"}, {11025, "11.025 KHz"}, {8000, "8 KHz"}};

void Label(const win::Controls& dialog, TextId title, std::initializer_list<std::pair<int, TextId>> texts) {
    dialog.SetTitle(MyLoadString(title));
    dialog.SetText(IDOK, MyLoadString(Text::Ok));
    dialog.SetText(IDCANCEL, MyLoadString(Text::Cancel));
    for (const auto& [id, text] : texts) dialog.SetText(id, MyLoadString(text));
}

// A number, or the beginning of one while it is being typed.
bool IsNumberText(std::string_view text) {
    bool hasPoint = false, hasExponent = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool signFits = i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E';
        const bool fits = (c >= '0' && c <= '9') || ((c == '+' || c == '-') && signFits) ||
                          (c == '.' && !std::exchange(hasPoint, true)) ||
                          ((c == 'e' || c == 'E') && i > 0 && !std::exchange(hasExponent, true));
        if (!fits) return false;
    }
    return true;
}

class CalibrationDialog final : public win::Dialog {
public:
    explicit CalibrationDialog(const CalibrationSettings& initial) : calibration(initial) {}

    CalibrationSettings calibration;

private:
    void OnInit() override {
        Label(*this, Text::AdvancedSettingsTitle,
              {{IDC_DRIFT_GROUP, Text::CalibrationTest},
               {IDC_DRIFT_TOTAL_LABEL, Text::CalibrationFrames},
               {IDC_DRIFT_OFFSET_LABEL, Text::CalibrationOffset},
               {IDC_DRIFT_AUDIO_FIRST, Text::AudioBeforeVideo},
               {IDC_DRIFT_VIDEO_FIRST, Text::VideoBeforeAudio},
               {IDC_DRIFT_CALCULATE, Text::CalculateDrift},
               {IDC_DRIFT_PERCENT_LABEL, Text::PercentOfSamples}});
        Send(IDC_DRIFT_TOTAL, EM_LIMITTEXT, 10);
        Send(IDC_DRIFT_OFFSET, EM_LIMITTEXT, 22);
        Send(IDC_DRIFT_PERCENT, EM_LIMITTEXT, 22);
        SetInt(IDC_DRIFT_TOTAL, calibration.totalFrames);
        ShowNumber(IDC_DRIFT_OFFSET, calibration.offsetFrames);
        ShowNumber(IDC_DRIFT_PERCENT, calibration.correctionPercent);
        Check(calibration.audioBeforeVideo ? IDC_DRIFT_AUDIO_FIRST : IDC_DRIFT_VIDEO_FIRST, true);
    }

    void OnCommand(const win::Command& command) override {
        if (command.code == EN_CHANGE) return OnEdited(command.id);
        if (command.code != BN_CLICKED) return;
        if (command.id == IDC_DRIFT_CALCULATE) return Calculate();
        calibration.audioBeforeVideo = IsChecked(IDC_DRIFT_AUDIO_FIRST);
    }

    void OnEdited(int id) {
        if (id == IDC_DRIFT_TOTAL) {
            calibration.totalFrames = GetInt(id).value_or(calibration.totalFrames);
            return;
        }
        double& value = id == IDC_DRIFT_OFFSET ? calibration.offsetFrames : calibration.correctionPercent;
        const std::string text = GetText(id);
        if (!IsNumberText(text)) return ShowNumber(id, value);
        value = media::ParseDouble(text).value_or(0);
        if (id == IDC_DRIFT_PERCENT && std::abs(value) > kLargestCorrectionPercent) {
            ShowNumber(id, std::copysign(kLargestCorrectionPercent, value));
        }
    }

    void Calculate() {
        const double share =
            calibration.totalFrames != 0 ? calibration.offsetFrames / calibration.totalFrames : 0;
        ShowNumber(IDC_DRIFT_PERCENT, share == 0 ? 0 : share * (calibration.audioBeforeVideo ? 100 : -100));
    }

    // The field's change notification reads the value back.
    void ShowNumber(int id, double value) { SetText(id, media::Format("%f", value)); }
};

class FormatDialog final : public win::Dialog {
public:
    FormatDialog(AudioFormatStruct& format, const CalibrationSettings& initial)
        : calibration(initial), format_(format) {}

    CalibrationSettings calibration;

private:
    void OnInit() override {
        Label(*this, Text::AudioSettingsTitle,
              {{IDC_AUDIO_CHANNELS_LABEL, Text::Channels},
               {IDC_AUDIO_DEPTH_LABEL, Text::BitDepth},
               {IDC_AUDIO_RATE_LABEL, Text::SamplesPerSecond},
               {IDC_AUDIO_ADVANCED_LABEL, Text::AdvancedFeatures},
               {IDC_AUDIO_ADVANCED, Text::AdvancedButton}});
        AddChoice(IDC_AUDIO_CHANNELS, MyLoadString(Text::StereoSuffix), 2);
        AddChoice(IDC_AUDIO_CHANNELS, MyLoadString(Text::MonoSuffix), 1);
        Choose(IDC_AUDIO_CHANNELS, format_.Channels == 1);
        AddChoice(IDC_AUDIO_DEPTH, "16 bit", 16);
        AddChoice(IDC_AUDIO_DEPTH, "8 bit", 8);
        Choose(IDC_AUDIO_DEPTH, format_.Is(FormatId::kPcm8));

        for (const RateChoice& rate : kRates) AddChoice(IDC_AUDIO_RATE, rate.name, rate.samplesPerSecond);
        const auto* nearest = std::find_if(kRates, std::end(kRates) - 1, [this](const RateChoice& rate) {
            return format_.SamplesPerSecond >= rate.samplesPerSecond;
        });
        Choose(IDC_AUDIO_RATE, static_cast<int>(nearest - kRates));
    }

    void OnCommand(const win::Command& command) override {
        if (command.id != IDC_AUDIO_ADVANCED) return;
        CalibrationDialog advanced(calibration);
        if (advanced.RunModal("SETSETTINGS_CAPTURE_ADVANCED", Hwnd()) == IDOK)
            calibration = advanced.calibration;
    }

    void OnOk() override {
        const auto chosen = [this](int id) { return static_cast<int>(ChoiceData(id)); };
        format_ = FormatOf({chosen(IDC_AUDIO_RATE), chosen(IDC_AUDIO_CHANNELS), chosen(IDC_AUDIO_DEPTH)});
        End(IDOK);
    }

    AudioFormatStruct& format_;
};

}  // namespace

bool RunFormatDialog(HWND parent, AudioFormatStruct& format, CalibrationSettings* calibration) {
    FormatDialog dialog(format, calibration ? *calibration : CalibrationSettings{});
    if (dialog.RunModal(calibration ? "SETSETTINGS_CAPTURE" : "SETSETTINGS", parent) != IDOK) return false;
    if (calibration) *calibration = dialog.calibration;
    return true;
}

}  // namespace audio
