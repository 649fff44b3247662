/*
 * Settles the format of a Motion-JPEG file from three sources: the settings file, the input format
 * with its extra data, and the dialog. NegotiateJpegFormat merges them into one JpegFormat, stores
 * that and returns it as the output format with the settings attached. The dialog edits a copy of
 * its own and hands it back on OK. Rates are held in millionths throughout, so a rate from outside
 * has to be normalised before it is shown or stored.
 */
#include "plugins/avi/motionjpeg/settings.h"

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "callback/texts/format_words.h"
#include "libs/media/format_presets.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/avi/motionjpeg/dialog_ids.h"

namespace plugin::avi {
namespace {

// Four 32-bit integers, as AttachSettings writes them.
constexpr size_t kSettingsSize = 16;
constexpr int kDefaultDataRate = 2000;
constexpr int kHighestDataRate = 100'000;
constexpr int kHighestRate = 60 * kRateScale;
constexpr int kFirstPalPreset = 1000;
// Many players ignore the order that a file states and put its first field on top.
constexpr FieldMode kDefaultFieldMode = FieldMode::EvenFirst;
constexpr int kFieldButtons[] = {IDC_MJPEG_NO_FIELDS, IDC_MJPEG_ODD_FIRST, IDC_MJPEG_EVEN_FIRST};

// Unknown values become Mjpg, so the result can always be used as an index into kJpegCodeNames.
JpegCode ToJpegCode(int value) {
    return value == 1 || value == 2 ? static_cast<JpegCode>(value) : JpegCode::Mjpg;
}

// The comparison is case-sensitive, and the place in kJpegCodeNames is the value of the code.
std::optional<JpegCode> CodeNamed(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kJpegCodeNames)); ++i) {
        if (name == kJpegCodeNames[i]) return ToJpegCode(i);
    }
    return std::nullopt;
}

struct JpegFormat {
    ImageFormatStruct image;  // without extra data
    JpegSettings settings;
};

// The scale is not read, because stored rates are already in millionths. Neither is the preset: it
// stays 0, the first NTSC entry, and SelectStoredPreset shows that only if the other values agree
// with it.
JpegFormat LoadFormat(CVexilIni& ini) {
    const auto read = [&](const char* key, int fallback, int lowest, int highest) {
        return ini.GetInt(kMotionJpegSection, key, fallback, lowest, highest);
    };
    JpegFormat format{
        {.Width = read("Width", 720, 1, kLargestSide),
         .Height = read("Height", 480, 1, kLargestSide),
         .Rate = read("Rate", kNtscRate, 1, kHighestRate),
         .Scale = kRateScale},
        {.kilobytesPerSecond = read("DataRate", kDefaultDataRate, 0, kHighestDataRate),
         .fieldMode = ToFieldMode(read(kFieldModeKey, static_cast<int>(kDefaultFieldMode), 0, 2)),
         .code = ToJpegCode(read("Hardware", 0, 0, 2))}};
    media::CopyText(format.image.Guid, FormatId::kJfif422);
    media::CopyText(format.image.Description, "mjpg 422 to mjpg .AVI");
    // The size is that of an uncompressed 4:2:2 frame, not of a compressed one.
    format.image.ImageSize = FormatImageSize(FormatId::kYuy2, format.image.Width, format.image.Height);
    return format;
}

void StoreFormat(CVexilIni& ini, const JpegFormat& format) {
    ini.BeginBatch();
    ini.SetInt(kMotionJpegSection, "DataRate", format.settings.kilobytesPerSecond);
    ini.SetInt(kMotionJpegSection, kFieldModeKey, static_cast<int>(format.settings.fieldMode));
    ini.SetInt(kMotionJpegSection, "Hardware", static_cast<int>(format.settings.code));
    ini.SetInt(kMotionJpegSection, "Width", format.image.Width);
    ini.SetInt(kMotionJpegSection, "Height", format.image.Height);
    ini.SetInt(kMotionJpegSection, "Rate", format.image.Rate);
    ini.EndBatch();
}

// The order of the four values must match the order in which JpegSettingsOf reads them.
void AttachSettings(ImageFormatStruct& format, const JpegSettings& settings) {
    media::ByteWriter out;
    out.I32(settings.kilobytesPerSecond);
    out.I32(static_cast<int>(settings.fieldMode));
    out.I32(static_cast<int>(settings.code));
    out.I32(settings.preset);
    AttachExtra(format, out.View());
}

// All editing happens in `format_`. The caller's format is written in OnOk alone, so cancelling
// leaves it as it was.
class JpegFormatDialog final : public FormatDialog {
public:
    explicit JpegFormatDialog(JpegFormat& format) : result_(format), format_(format) {}

private:
    static constexpr UINT_PTR kTypingTimer = 1;
    static constexpr UINT kTypingPauseMs = 750;

    struct PresetList {
        int control;
        // Added to an index in `presets`, this gives JpegSettings::preset: the third PAL entry is
        // 1002.
        int firstNumber;
        int rate;
        std::vector<media::FormatPreset> presets;
    };

    void OnInit() override {
        SetLabels(Text::MotionJpegTitle, {{IDC_MJPEG_PRESET_GROUP, Text::MotionJpegPresets},
                                          {IDC_MJPEG_NTSC_LABEL, Text::Ntsc},
                                          {IDC_MJPEG_PAL_LABEL, Text::Pal},
                                          {IDC_MJPEG_FORMAT_GROUP, Text::FormatGroup},
                                          {IDC_MJPEG_WIDTH_LABEL, Text::Width},
                                          {IDC_MJPEG_HEIGHT_LABEL, Text::Height},
                                          {IDC_MJPEG_FRAME_RATE_LABEL, Text::FramesPerSecond},
                                          {IDC_MJPEG_DATA_RATE_LABEL, Text::MotionJpegDataRate},
                                          {IDC_MJPEG_DATA_RATE_UNIT, Text::KilobytesPerSecond},
                                          {IDC_MJPEG_CODE_LABEL, Text::MotionJpegCompression}});
        LabelFieldButtons(kFieldButtons);
        // The lists must be filled before SelectStoredPreset looks up an index in them, and
        // ShowFormat sets the limits for the data rate.
        LoadPresets();
        ShowFormat();
        SelectStoredPreset();
    }

    void OnCommand(const win::Command& command) override {
        // Setting the text of an edit control sends EN_CHANGE as well. Without this test, showing
        // a preset would at once clear its selection and start the timer.
        if (showing_) return;
        switch (command.id) {
            case IDC_MJPEG_WIDTH:
            case IDC_MJPEG_HEIGHT:
            case IDC_MJPEG_FRAME_RATE:
                // Leaving the field applies the number at once instead of waiting for the timer.
                if (command.code == EN_KILLFOCUS) OnTimer(kTypingTimer);
                if (command.code != EN_CHANGE) break;
                ClearPresets();
                // Setting a timer that is already running restarts it, so the pause counts from
                // the last keystroke.
                SetTimer(Hwnd(), kTypingTimer, kTypingPauseMs, nullptr);
                break;
            case IDC_MJPEG_DATA_RATE:
                // While the user types, only the scroll bar follows. The number itself is clamped
                // and written back when the field loses the focus.
                if (command.code == EN_CHANGE)
                    SetScrollBar(IDC_MJPEG_RATE_BAR, lowest_, highest_, TypedDataRate());
                if (command.code == EN_KILLFOCUS) SetDataRate(TypedDataRate());
                break;
            case IDC_MJPEG_NO_FIELDS:
            case IDC_MJPEG_ODD_FIRST:
            case IDC_MJPEG_EVEN_FIRST:
                // The old mode is compared with the new one, so clicking the button that is
                // already checked keeps the preset.
                if (std::exchange(format_.settings.fieldMode, CheckedFieldButton(kFieldButtons)) !=
                    CheckedFieldButton(kFieldButtons)) {
                    ClearPresets();
                }
                break;
            case IDC_MJPEG_NTSC:
            case IDC_MJPEG_PAL:
                // The comparison gives 0 for the NTSC list and 1 for the PAL list, the order of
                // `lists_`.
                if (command.code == CBN_SELCHANGE) ApplyPreset(lists_[command.id == IDC_MJPEG_PAL]);
                break;
        }
    }

    void OnScroll(int id, int code) override {
        const int range = highest_ - lowest_;
        // The steps are a hundredth and a tenth of the range, and at least 1 so that a narrow
        // range can still be scrolled. A range of 691 to 20'736 gives 200 and 2004.
        SetDataRate(ScrolledPosition(id, code, std::max(range / 100, 1), std::max(range / 10, 1)));
    }

    void OnTimer(UINT_PTR) override {
        // Windows timers repeat until they are killed, and this one is to fire once per pause.
        KillTimer(Hwnd(), kTypingTimer);
        const int typedDataRate = Number(IDC_MJPEG_DATA_RATE);
        ReadPicture();
        // The limits follow the new size and rate first, because SetDataRate clamps to them.
        ShowRange();
        // A number that is still being typed is left alone.
        if (GetFocus() != Item(IDC_MJPEG_DATA_RATE)) SetDataRate(typedDataRate);
    }

    void OnOk() override {
        // The timer may still be pending, so the fields are read once more before the format is
        // handed over.
        ReadPicture();
        ShowRange();
        SetDataRate(TypedDataRate());
        format_.settings.fieldMode = CheckedFieldButton(kFieldButtons);
        const double framesPerSecond = FramesPerSecond(format_.image);
        // This is wider than the span in NormaliseRate: 30.2 typed here becomes NTSC's rate, which
        // NormaliseRate would leave alone.
        if (framesPerSecond > 29.7 && framesPerSecond < 30.3) format_.image.Rate = kNtscRate;
        format_.image.ImageSize = FormatImageSize(FormatId::kYuy2, format_.image.Width, format_.image.Height);
        for (const PresetList& list : lists_) {
            // With nothing chosen the former number stays. SelectStoredPreset compares the values
            // as well, so it does not select a preset that no longer fits.
            if (Choice(list.control) >= 0) format_.settings.preset = list.firstNumber + Choice(list.control);
        }
        result_ = format_;
        End(IDOK);
    }

    void LoadPresets() {
        const std::string path = win::ModuleFolder() + "wpresets.txt";
        const auto text = win::ReadWholeFile(path, size_t{1} << 20);
        if (!text) {
            // The dialog remains usable without the file; its preset lists are just empty.
            MyMessageBox(Text::CannotOpenFormatPresets, path.c_str(), "", MB_OK);
            return;
        }
        for (const media::FormatPreset& preset : media::ParseFormatPresets(media::AsText(*text))) {
            // ApplyPreset dereferences CodeNamed without a test and relies on presets with unknown
            // codes being dropped here.
            if (!CodeNamed(preset.code)) continue;
            PresetList& list = lists_[!preset.ntsc];
            // The vector and the control grow together, so that the index of a choice finds its
            // preset.
            list.presets.push_back(preset);
            AddChoice(list.control, preset.name);
        }
    }

    void SelectStoredPreset() {
        const JpegSettings& settings = format_.settings;
        const bool pal = settings.preset >= kFirstPalPreset;
        const PresetList& list = lists_[pal];
        // Preset 1002 gives index 2 of the PAL list. A number beyond the list, for example after
        // the file has become shorter, selects nothing.
        const auto index = static_cast<size_t>(settings.preset - list.firstNumber);
        if (index >= list.presets.size()) return;

        const media::FormatPreset& preset = list.presets[index];
        const double framesPerSecond = FramesPerSecond(format_.image);
        // The number alone is not enough, as the size, rate, fields or code may have changed since
        // the preset was chosen. NTSC allows for both 29.97 and 30.
        if ((pal ? framesPerSecond == 25 : framesPerSecond >= 29 && framesPerSecond < 31) &&
            preset.width == format_.image.Width && preset.height == format_.image.Height &&
            ToFieldMode(preset.fieldMode) == settings.fieldMode && CodeNamed(preset.code) == settings.code) {
            Choose(list.control, static_cast<int>(index));
        }
    }

    void ApplyPreset(const PresetList& list) {
        const int index = Choice(list.control);
        if (index < 0) return;
        // This clears the list just used as well, which is why the index is read before and chosen
        // again after it. At most one of the two lists shows a choice.
        ClearPresets();
        Choose(list.control, index);
        const media::FormatPreset& preset = list.presets[index];
        format_.image.Width = preset.width;
        format_.image.Height = preset.height;
        format_.image.Rate = list.rate;
        format_.settings.fieldMode = ToFieldMode(preset.fieldMode);
        format_.settings.code = *CodeNamed(preset.code);
        // A preset has no say in the data rate; ShowFormat only clamps the present one to the new
        // limits.
        ShowFormat();
    }

    void ClearPresets() const {
        for (const PresetList& list : lists_) Choose(list.control, -1);
    }

    // What is empty, unreadable or zero keeps its value.
    void ReadPicture() {
        ImageFormatStruct& image = format_.image;
        const ImageFormatStruct before = image;
        const double framesPerSecond = Decimal(IDC_MJPEG_FRAME_RATE);
        // A rate of 0 makes CompleteFormat take back the earlier rate and scale. The scale is
        // already kRateScale, so a new rate needs no other change.
        image.Rate = framesPerSecond > 0 ? ToScaledRate(framesPerSecond, kHighestRate) : 0;
        image.Width = std::min(Number(IDC_MJPEG_WIDTH), kLargestSide);
        image.Height = std::min(Number(IDC_MJPEG_HEIGHT), kLargestSide);
        CompleteFormat(image, before);
    }

    void ShowFormat() {
        const media::ScopedValue showing(showing_, true);
        SetInt(IDC_MJPEG_WIDTH, format_.image.Width);
        SetInt(IDC_MJPEG_HEIGHT, format_.image.Height);
        SetText(IDC_MJPEG_FRAME_RATE, media::Format("%f", FramesPerSecond(format_.image)));
        SetText(IDC_MJPEG_CODE, media::Format("Compression Code = %s",
                                              kJpegCodeNames[static_cast<int>(format_.settings.code)]));
        CheckFieldButton(kFieldButtons, format_.settings.fieldMode);
        // The limits must be set before SetDataRate clamps to them. ShowRange places the bar by
        // the number still in the control, and SetDataRate then corrects it.
        ShowRange();
        SetDataRate(format_.settings.kilobytesPerSecond);
    }

    // From uncompressed 4:2:2 down to a thirtieth of it.
    void ShowRange() {
        // Starting with a double keeps the product from overflowing an int at large sizes. 720 x
        // 480 at 30 frames gives 20'736'000 bytes per second, so the limits become 20'736 and 691.
        const double uncompressed = 2.0 * format_.image.Width * format_.image.Height *
                                    WholeFramesPerSecond(FramesPerSecond(format_.image));
        highest_ = std::clamp(media::RoundHalfAway(uncompressed / 1000), 1, kHighestDataRate);
        // Both limits are at least 1 and the lower never exceeds the upper, as std::clamp requires
        // wherever they are used.
        lowest_ = std::clamp(media::RoundHalfAway(uncompressed / 30 / 1000), 1, highest_);
        SetText(IDC_MJPEG_LOWEST_RATE, media::Format("%d KB/Sec", lowest_));
        SetText(IDC_MJPEG_HIGHEST_RATE, media::Format("%d KB/Sec", highest_));
        SetScrollBar(IDC_MJPEG_RATE_BAR, lowest_, highest_, TypedDataRate());
    }

    int TypedDataRate() const { return std::clamp(Number(IDC_MJPEG_DATA_RATE), lowest_, highest_); }

    void SetDataRate(int kilobytesPerSecond) {
        const media::ScopedValue showing(showing_, true);
        format_.settings.kilobytesPerSecond = std::clamp(kilobytesPerSecond, lowest_, highest_);
        SetInt(IDC_MJPEG_DATA_RATE, format_.settings.kilobytesPerSecond);
        SetScrollBar(IDC_MJPEG_RATE_BAR, lowest_, highest_, format_.settings.kilobytesPerSecond);
    }

    JpegFormat& result_;
    JpegFormat format_;
    PresetList lists_[2] = {{IDC_MJPEG_NTSC, 0, kNtscRate}, {IDC_MJPEG_PAL, kFirstPalPreset, kPalRate}};
    int lowest_ = 1;
    int highest_ = 1;
    bool showing_ = false;  // the dialog itself is changing its controls
};

}  // namespace

// Empty unless the extra data has exactly the expected length. The values themselves are brought
// into range, not refused.
std::optional<JpegSettings> JpegSettingsOf(const ImageFormatStruct& format) {
    media::ByteReader bytes(ExtraBytes(format));
    if (bytes.Size() != kSettingsSize) return std::nullopt;
    // Braces evaluate their elements from left to right, which keeps the four reads in the order
    // of the data.
    return JpegSettings{std::clamp(bytes.I32(), 0, kHighestDataRate), ToFieldMode(bytes.I32()),
                        ToJpegCode(bytes.I32()), std::max(bytes.I32(), 0)};
}

bool NegotiateJpegFormat(SetSettingsStruct& settings) {
    if (!AsksForVideo(settings)) return false;
    const Ini ini = OpenIni();
    JpegFormat format = LoadFormat(*ini);
    ImageFormatStruct& image = format.image;
    settings.Result = 1;
    if (!(settings.Flags & SettingsFlag::kUseDefaults)) {
        // The input replaces the stored format, which from here on only fills in a missing size or
        // rate.
        const ImageFormatStruct stored = std::exchange(image, WithoutExtra(settings.InputImageFormat));
        const auto given = JpegSettingsOf(settings.InputImageFormat);
        format.settings = given.value_or(JpegSettings{kDefaultDataRate, kDefaultFieldMode});
        // The result is 0 only if the input brought its own settings and no dialog was confirmed.
        settings.Result = !given;
        // NormaliseRate would turn a missing rate into a millionth of a frame per second, so the
        // gaps are filled first.
        CompleteFormat(image, stored);
        image.Width = std::min(image.Width, kLargestSide);
        image.Height = std::min(image.Height, kLargestSide);
        NormaliseRate(image, kHighestRate);
    }
    image.Flags = settings.InputImageFormat.Flags | ImageFlag::kAlphaInvalid;
    // Cancelling is no failure: the format as it stood before the dialog is still stored and
    // returned.
    if ((settings.Flags & SettingsFlag::kShowDialog) &&
        JpegFormatDialog(format).RunModal("MOTIONJPEG", settings.Parent) == IDOK) {
        settings.Result = 1;
    }
    // Needed again, since a rate from the settings file has not been normalised yet: 29'500'000
    // becomes NTSC's rate here.
    NormaliseRate(image, kHighestRate);
    StoreFormat(*ini, format);
    settings.OutputImageFormat = image;
    // `image` carries no extra data, so the settings are attached to the output only after the
    // copy.
    AttachSettings(settings.OutputImageFormat, format.settings);
    return true;
}

}  // namespace plugin::avi
