/*
 * Edits a caller's WritingFormats in place through a modal dialog. OnInit fills the controls from
 * the formats and ends in ApplyCompressor, which works out what the chosen compressor can do and
 * enables, fills or blanks the controls to match. Each later choice runs the Apply method of its
 * control again: it takes over what an enabled field holds before showing the new state. So
 * whether a field is enabled also tells whether its text counts. OnOk reads the remaining controls
 * back and ends the dialog.
 */
#include <windows.h>

#include <cmath>
#include <commctrl.h>

#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "callback/texts/format_words.h"
#include "callback/texts/preference_dialogs.h"
#include "plugins/avi/aviio/compressor_list.h"
#include "plugins/avi/aviio/dialog_ids.h"
#include "plugins/avi/aviio/settings.h"
#include "plugins/avi/aviio/sound_format.h"
#include "plugins/avi/common/video_settings.h"

namespace plugin::avi {
namespace {

// Added after the entries of a table, so its index equals the table's size. The Apply methods
// recognise it by that.
constexpr char kOther[] = "Other";
// Quality is stored a hundred times finer than it is shown: a stored 7500 appears as 75.
constexpr int kQualityPerPercent = 100;
constexpr int kLargestTypedSide = 32'000;

// The unit of the rate depends on the table: scaled frames a second in kFrameRates, samples a
// second in kSampleRates.
struct RateChoice {
    const char* name;
    int rate;
};
// In millionths of a frame a second. "Other" follows them.
constexpr RateChoice kFrameRates[] = {
    {"NTSC", kNtscRate}, {"PAL", kPalRate}, {"15.000000", 15 * kRateScale}, {"7.000000", 7 * kRateScale}};
// Must stay in falling order, because ShowAudio finds an entry by counting the rates above the
// current one.
constexpr RateChoice kSampleRates[] = {{"48 KHz", 48'000},    {"44.1 KHz", 44'100},   {"32 KHz", 32'000},
                                       {"22.05 KHz", 22'050}, {"11.025 KHz", 11'025}, {"8 KHz", 8'000}};

// Any depth other than 32 or 16 is taken as 24 bits.
const char* GuidOfDepth(int bitCount) {
    return bitCount == 32 ? FormatId::kRgba : bitCount == 16 ? FormatId::kRgb16 : FormatId::kRgb24;
}

// Keeps references to the caller's formats and ini, so both must outlive the dialog. The two flags
// must agree with the dialog template, since they decide which controls are filled and read.
class SetupDialog final : public FormatDialog {
public:
    SetupDialog(WritingFormats& formats, bool video, bool audio, CVexilIni& ini)
        : formats_(formats), video_(video), audio_(audio), ini_(ini) {}

private:
    // The format is reached through a reference, so const methods can change it too.
    ImageFormatStruct& Image() const { return formats_.image; }
    // Requires that the compression settings hold a value whenever the video half is shown.
    AviCompressionSettings& Compression() const { return *formats_.compression; }
    // Valid only once ShowCompression has filled both the table and the list, which share their
    // indices.
    DWORD CompressorFlags() const { return compressors_[Choice(IDC_AVI_COMPRESSOR)].flags; }
    bool IsEnabled(int id) const { return IsWindowEnabled(Item(id)); }

    // A field shows its value while it applies, and is empty and disabled while it does not.
    void ShowField(int id, bool applies, std::string_view text) const {
        // The text set here also matters to the quality bar: the edit control reports the change,
        // and OnCommand moves the bar to the new number.
        Enable(id, applies);
        SetText(id, applies ? text : "");
    }
    void ShowField(int id, bool applies, int value) const { ShowField(id, applies, std::to_string(value)); }

    void OnInit() override {
        SetLabels(Text::AviSetupTitle, {{IDC_AVI_VIDEO_GROUP, Text::VideoGroup},
                                        {IDC_AVI_FRAME_SIZE_LABEL, Text::FrameSize},
                                        {IDC_AVI_WIDTH_LABEL, Text::WidthInitial},
                                        {IDC_AVI_HEIGHT_LABEL, Text::HeightInitial},
                                        {IDC_AVI_FRAME_RATE_LABEL, Text::FrameRate},
                                        {IDC_AVI_FRAME_RATE_UNIT, Text::FrameRateUnit},
                                        {IDC_AVI_DEPTH_LABEL, Text::ColorBitDepth},
                                        {IDC_AVI_FIELDS_LABEL, Text::FieldInterleaving},
                                        {IDC_AVI_COMPRESSOR_LABEL, Text::Compressor},
                                        {IDC_AVI_CONFIGURE, Text::ConfigureCompressor},
                                        {IDC_AVI_ABOUT, Text::AboutCompressor},
                                        {IDC_AVI_QUALITY_LABEL, Text::CompressionQuality},
                                        {IDC_AVI_USE_KEY_FRAMES, Text::KeyFrameEvery},
                                        {IDC_AVI_KEY_FRAME_UNIT, Text::LengthInFrames},
                                        {IDC_AVI_RECOMPRESS_ALWAYS, Text::RecompressAlways},
                                        {IDC_AVI_USE_DATA_RATE, Text::LimitDataRate},
                                        {IDC_AVI_DATA_RATE_UNIT, Text::KilobytesPerSecond},
                                        {IDC_AVI_RECOMPRESS_TO_MATCH, Text::RecompressToMatch},
                                        {IDC_AVI_PADDING_LABEL, Text::PaddingToMeet},
                                        {IDC_AVI_PADDING_UNIT, Text::ByteBoundary},
                                        {IDC_AVI_OFFSET_AUDIO, Text::OffsetAudio},
                                        {IDC_AVI_AUDIO_GROUP, Text::AudioGroup},
                                        {IDC_AVI_CHANNELS_LABEL, Text::Channels},
                                        {IDC_AVI_SAMPLE_BITS_LABEL, Text::BitDepth},
                                        {IDC_AVI_SAMPLE_RATE_LABEL, Text::SamplesPerSecond}});
        if (audio_) ShowAudio();
        if (!video_) return;
        ShowPicture();
        ShowCompression();
        // Comes last because it reads the compressor choice and check boxes that ShowCompression
        // sets, and switches on fields that ShowCompression leaves disabled.
        ApplyCompressor();
    }

    void OnCommand(const win::Command& command) override {
        // Combo boxes also send commands when they open, close or gain focus. Only a new selection
        // may rewrite the format.
        const bool chosen = command.code == CBN_SELCHANGE;
        switch (command.id) {
            case IDC_AVI_COMPRESSOR:
                if (!chosen) break;
                // Saves the typed size, the rate and the depth first, because ApplyCompressor
                // rebuilds the depth and size lists and picks their entries from the image format.
                ReadPicture();
                ApplyCompressor();
                break;
            case IDC_AVI_FRAME_SIZES:
                if (chosen) ApplyFrameSize();
                break;
            case IDC_AVI_FRAME_RATES:
                if (chosen) ApplyFrameRate();
                break;
            case IDC_AVI_USE_KEY_FRAMES: ApplyKeyFrames(); break;
            case IDC_AVI_USE_DATA_RATE: ApplyRateControl(); break;
            case IDC_AVI_CONFIGURE: ConfigureCompressor(Hwnd(), Compression()); break;
            case IDC_AVI_ABOUT: ShowCompressorAbout(Hwnd(), Compression()); break;
            case IDC_AVI_QUALITY:
                if (command.code != EN_CHANGE) break;
                // Setting the text raises this notice once more, but 100 passes the test, so it
                // ends there. Typing 250 gives 100.
                if (Number(IDC_AVI_QUALITY) > 100) SetInt(IDC_AVI_QUALITY, 100);
                SetScrollBar(IDC_AVI_QUALITY_BAR, 0, 100, Number(IDC_AVI_QUALITY));
                break;
        }
    }

    void OnScroll(int id, int code) override {
        // Only the number is written here. The field's change notice then moves the bar, so the
        // two cannot drift apart.
        if (id == IDC_AVI_QUALITY_BAR) SetInt(IDC_AVI_QUALITY, ScrolledPosition(id, code, 1, 3));
    }

    void OnOk() override {
        if (video_) {
            // Goes first because its warning can send the user back. It returns false before
            // storing anything, and the dialog stays open.
            if (!ReadCompression()) return;
            ReadPicture();
        }
        if (audio_) {
            // Index 0 means stereo and 16 bit, in the order in which ShowAudio adds the choices.
            formats_.audio = DescribedPcmFormat(kSampleRates[Choice(IDC_AVI_SAMPLE_RATE)].rate,
                                                Choice(IDC_AVI_CHANNELS) == 0 ? 2 : 1,
                                                Choice(IDC_AVI_SAMPLE_BITS) == 0 ? 16 : 8);
        }
        End(IDOK);
    }

    void ShowAudio() const {
        const AudioFormatStruct& audio = formats_.audio;
        for (const char* name : {"Stereo", "Mono"}) AddChoice(IDC_AVI_CHANNELS, name);
        // The comparison serves as the index: false is 0 for stereo, true is 1 for mono. More than
        // two channels show as stereo.
        Choose(IDC_AVI_CHANNELS, audio.Channels == 1);
        for (const char* name : {"16 bit", "8 bit"}) AddChoice(IDC_AVI_SAMPLE_BITS, name);
        Choose(IDC_AVI_SAMPLE_BITS, BitsPerSample(audio) == 8);
        for (const RateChoice& choice : kSampleRates) AddChoice(IDC_AVI_SAMPLE_RATE, choice.name);
        // Picks the first rate that is not above the current one. For 40000 two rates are higher,
        // so index 2, "32 KHz", is chosen. The last entry is not counted, so a rate below 8000
        // still lands on it.
        const auto faster =
            std::count_if(std::begin(kSampleRates), std::end(kSampleRates) - 1,
                          [&](const RateChoice& choice) { return choice.rate > audio.SamplesPerSecond; });
        Choose(IDC_AVI_SAMPLE_RATE, static_cast<int>(faster));
    }

    void ShowPicture() {
        for (const int spin : {IDC_AVI_WIDTH_SPIN, IDC_AVI_HEIGHT_SPIN})
            Send(spin, UDM_SETRANGE32, 0, kLargestTypedSide);
        // The index in the list is the field mode's number, which ReadPicture turns back with
        // ToFieldMode.
        for (int mode = 0; mode < 3; ++mode)
            AddChoice(IDC_AVI_FIELDS, MyLoadString(FieldModeText(ToFieldMode(mode))));
        const uint32_t flags = Image().Flags;
        // The even-first flag counts only together with kFielded; without that, mode 0 is chosen.
        Choose(IDC_AVI_FIELDS, !(flags & FieldFlag::kFielded) ? 0 : flags & FieldFlag::kEvenFirst ? 2 : 1);

        for (const RateChoice& choice : kFrameRates) AddChoice(IDC_AVI_FRAME_RATES, choice.name);
        AddChoice(IDC_AVI_FRAME_RATES, kOther);
        // A rate within a tenth of a frame counts as the listed one, so 15.05 selects "15.000000".
        // With no match the search ends at the table's size, which is the index of "Other".
        const auto closest = std::ranges::find_if(kFrameRates, [&](const RateChoice& choice) {
            return std::abs(FramesPerSecond(Image()) - static_cast<double>(choice.rate) / kRateScale) < 0.1;
        });
        Choose(IDC_AVI_FRAME_RATES, static_cast<int>(closest - kFrameRates));
        // Also replaces a nearly matching rate by the exact listed one, even if the user touches
        // nothing.
        ApplyFrameRate();
    }

    void ShowCompression() {
        const AviCompressionSettings& settings = Compression();
        compressors_ = BuildCompressorTable();
        for (const CompressorInfo& compressor : compressors_)
            AddChoice(IDC_AVI_COMPRESSOR, compressor.description);
        // The last entry is left out of the search, so a handler that is not found selects it.
        // Codes are compared in upper case because the same codec may be stored in either.
        const auto stored =
            std::ranges::find(compressors_.begin(), compressors_.end() - 1,
                              media::UpperCaseCode(settings.fccHandler), &CompressorInfo::handler);
        Choose(IDC_AVI_COMPRESSOR, static_cast<int>(stored - compressors_.begin()));

        for (const int rate : {128, 256, 512, 800, 1500, 2000, 5000, 8000})
            AddChoice(IDC_AVI_DATA_RATE, std::to_string(rate));
        for (const char* padding : {"512", "2048"}) AddChoice(IDC_AVI_PADDING, padding);
        SetInt(IDC_AVI_PADDING, settings.PaddingSize);
        // A zero key frame rate or data rate means that the feature is off, so the check boxes
        // follow from the numbers.
        Check(IDC_AVI_USE_KEY_FRAMES, settings.KeyFrameRate != 0);
        Check(IDC_AVI_USE_DATA_RATE, settings.DataRate != 0);
        Check(IDC_AVI_RECOMPRESS_ALWAYS, settings.recompressAlways);
        Check(IDC_AVI_RECOMPRESS_TO_MATCH, settings.recompressToMatch);
        Check(IDC_AVI_OFFSET_AUDIO, settings.offsetAudioandVideo);
        SetScrollBar(IDC_AVI_QUALITY_BAR, 0, 100, 0);
        // Nothing has been typed into these yet.
        for (const int field : {IDC_AVI_KEY_FRAME_RATE, IDC_AVI_DATA_RATE, IDC_AVI_QUALITY})
            Enable(field, false);
    }

    void ApplyCompressor() {
        const CompressorInfo& compressor = compressors_[Choice(IDC_AVI_COMPRESSOR)];
        AviCompressionSettings& settings = Compression();
        // The state was made by the previous compressor and means nothing to another one. It
        // survives if the same handler is chosen again.
        if (media::UpperCaseCode(settings.fccHandler) != compressor.handler) settings.state.clear();
        settings.fccHandler = compressor.handler;
        settings.description = compressor.description;
        // Called without a window, both functions serve as a question whose answer enables the
        // button. They need the handler set above.
        Enable(IDC_AVI_CONFIGURE, ConfigureCompressor(nullptr, settings));
        Enable(IDC_AVI_ABOUT, ShowCompressorAbout(nullptr, settings));
        ApplyRateControl();
        ApplyKeyFrames();
        FillVideoChoices();
    }

    // A compressor is steered by quality, by data rate, by either or by neither. A value whose field is
    // switched off is stored, so that it is there when the field is switched on again.
    void ApplyRateControl() {
        AviCompressionSettings& settings = Compression();
        const bool hasRate = CompressorFlags() & VIDCF_CRUNCH, hasQuality = CompressorFlags() & VIDCF_QUALITY;
        // With rate control alone the data rate is forced, with both kinds the check box decides,
        // and with neither both flags are false.
        const bool byRate = hasRate && (!hasQuality || IsChecked(IDC_AVI_USE_DATA_RATE));
        const bool byQuality = hasQuality && !byRate;
        // The enabled state is still that of the previous pass, so this saves the user's number
        // before ShowField below replaces or blanks it.
        if (IsEnabled(IDC_AVI_DATA_RATE)) {
            settings.DataRate = Number(IDC_AVI_DATA_RATE);
            // Written to the ini only at the moment the field is being switched off.
            if (!byRate) ini_.SetInt(kVideoSection, kDataRateKey, settings.DataRate);
        }
        if (IsEnabled(IDC_AVI_QUALITY)) {
            settings.Quality = Number(IDC_AVI_QUALITY) * kQualityPerPercent;
            if (!byQuality) ini_.SetInt(kVideoSection, kQualityKey, settings.Quality);
        }
        // A zero would show as a useless field when rate control is switched on, so the stored
        // number or the default steps in. Quality is treated likewise.
        if (settings.DataRate <= 0) settings.DataRate = Stored(kDataRateKey, 0, kDefaultDataRate);
        if (settings.Quality <= settings.kUnsetQuality) {
            settings.Quality = Stored(kQualityKey, settings.kUnsetQuality, kDefaultQuality);
        }

        // Puts the check box back if the compressor leaves no choice, for instance when it offers
        // a data rate but no quality.
        Check(IDC_AVI_USE_DATA_RATE, byRate);
        Enable(IDC_AVI_USE_DATA_RATE, hasRate);
        ShowField(IDC_AVI_DATA_RATE, byRate, settings.DataRate);
        Enable(IDC_AVI_RECOMPRESS_TO_MATCH, byRate);
        // This option depends on a data rate, so it must not stay checked while disabled, as
        // ReadCompression reads it regardless.
        if (!byRate) Check(IDC_AVI_RECOMPRESS_TO_MATCH, false);
        Enable(IDC_AVI_QUALITY_BAR, byQuality);
        // Whole division drops fractions of a percent: 7550 shows as 75 and is stored as 7500
        // after OK.
        ShowField(IDC_AVI_QUALITY, byQuality, settings.Quality / kQualityPerPercent);
    }

    // The fallback covers both a missing key and a value not above unset. With 0 and 800, a stored
    // 0 gives 800 and a stored 1500 stays.
    int Stored(const char* key, int unset, int fallback) const {
        const int value = ini_.GetInt(kVideoSection, key, fallback);
        return value > unset ? value : fallback;
    }

    void ApplyKeyFrames() const {
        const bool temporal = CompressorFlags() & VIDCF_TEMPORAL;
        // Must run before ShowField blanks the field. The number is kept in the settings, so
        // unchecking and checking the box brings it back.
        if (IsEnabled(IDC_AVI_KEY_FRAME_RATE)) Compression().KeyFrameRate = Number(IDC_AVI_KEY_FRAME_RATE);
        Enable(IDC_AVI_USE_KEY_FRAMES, temporal);
        ShowField(IDC_AVI_KEY_FRAME_RATE, temporal && IsChecked(IDC_AVI_USE_KEY_FRAMES),
                  Compression().KeyFrameRate);
    }

    void FillVideoChoices() {
        ClearChoices(IDC_AVI_DEPTH);
        for (const int bitCount : FindCompressorDepths(Compression())) {
            // The bit count travels with the entry as its data, and ReadPicture gets it from
            // there, not from the text.
            const int index =
                AddChoice(IDC_AVI_DEPTH, media::Format("%i Bit Color Depth", bitCount), bitCount);
            // The first depth is chosen provisionally, and a later one that fits the current
            // format replaces it. For a 24 bit picture and depths 16 and 24, the choice moves from
            // 16 to 24.
            if (index == 0 || Image().Is(GuidOfDepth(bitCount))) Choose(IDC_AVI_DEPTH, index);
        }
        sizes_ = FindCompressorFrameSizes(Compression());
        ClearChoices(IDC_AVI_FRAME_SIZES);
        for (const FrameSize size : sizes_)
            AddChoice(IDC_AVI_FRAME_SIZES, media::Format("%i X %i", size.width, size.height));
        AddChoice(IDC_AVI_FRAME_SIZES, kOther);
        // A size that is not listed gives sizes_.size(), the index of "Other". With no listed
        // sizes that is the only entry, and the size is typed.
        const auto listed = std::ranges::find(sizes_, FrameSize{Image().Width, Image().Height});
        Choose(IDC_AVI_FRAME_SIZES, static_cast<int>(listed - sizes_.begin()));
        ApplyFrameSize();
    }

    void ApplyFrameSize() const {
        // The cast turns a negative index into a huge one, so no selection at all is treated as
        // "Other" and never indexes sizes_.
        const auto index = static_cast<size_t>(Choice(IDC_AVI_FRAME_SIZES));
        const bool other = index >= sizes_.size();
        if (!other) {
            Image().Width = sizes_[index].width;
            Image().Height = sizes_[index].height;
        }
        Enable(IDC_AVI_WIDTH_SPIN, other);
        Enable(IDC_AVI_HEIGHT_SPIN, other);
        ShowField(IDC_AVI_WIDTH, other, Image().Width);
        ShowField(IDC_AVI_HEIGHT, other, Image().Height);
    }

    void ApplyFrameRate() const {
        const auto index = static_cast<size_t>(Choice(IDC_AVI_FRAME_RATES));
        const bool other = index >= std::size(kFrameRates);
        // "Other" leaves the rate alone, so the field starts from the rate that was in force.
        if (!other) SetRate(kFrameRates[index].rate);
        ShowField(IDC_AVI_FRAME_RATE, other, media::Format("%.8g", FramesPerSecond(Image())));
    }

    // Rate and scale must change together, since the frame rate is their quotient: 15 * kRateScale
    // over kRateScale is 15.
    void SetRate(int rate) const {
        Image().Rate = rate;
        Image().Scale = kRateScale;
    }

    void ReadPicture() const {
        ImageFormatStruct& image = Image();
        if (IsEnabled(IDC_AVI_FRAME_RATE)) {
            // Text that is no number keeps the present rate.
            const double typed =
                media::ParseDouble(GetText(IDC_AVI_FRAME_RATE)).value_or(FramesPerSecond(image));
            // The slowest rate allowed is one frame a second.
            SetRate(std::max(ToScaledRate(typed, 30 * kRateScale), kRateScale));
        }
        // The width stands for both fields, because ApplyFrameSize enables them together. The
        // limits turn 0 into 1 and 50000 into 32000.
        if (IsEnabled(IDC_AVI_WIDTH)) {
            image.Width = std::clamp(Number(IDC_AVI_WIDTH), 1, kLargestTypedSide);
            image.Height = std::clamp(Number(IDC_AVI_HEIGHT), 1, kLargestTypedSide);
        }
        const auto bitCount = static_cast<int>(ChoiceData(IDC_AVI_DEPTH));
        media::CopyText(image.Guid, GuidOfDepth(bitCount));
        // Needs the final size, so it follows the clamping above.
        DescribeImage(image, bitCount);
        image.Flags = FieldFlagsOf(ToFieldMode(Choice(IDC_AVI_FIELDS)));
    }

    // False when the user wants to stay in the dialog.
    bool ReadCompression() const {
        AviCompressionSettings& settings = Compression();
        const bool byRate = IsChecked(IDC_AVI_USE_DATA_RATE);
        // While quality does not apply, the default takes its place, so that the warning below is
        // not raised over an empty field.
        int quality =
            IsEnabled(IDC_AVI_QUALITY) ? Number(IDC_AVI_QUALITY) * kQualityPerPercent : kDefaultQuality;
        if (quality <= settings.kUnsetQuality) {
            // Yes takes the default quality, No keeps the number as typed, and Cancel returns to
            // the dialog.
            const int answer = MyMessageBox(Text::QualityIsZero, MyLoadString(Text::AviCaption), "",
                                            kWarningBox | MB_YESNOCANCEL);
            if (answer == IDCANCEL) return false;
            if (answer == IDYES) quality = kDefaultQuality;
        }
        // Under a data rate the quality is stored as zero, and otherwise the data rate is. The
        // next ShowCompression reads the mode from that.
        settings.Quality = byRate ? 0 : quality;
        settings.DataRate = byRate ? Number(IDC_AVI_DATA_RATE) : 0;
        settings.PaddingSize = Number(IDC_AVI_PADDING);
        settings.KeyFrameRate = Number(IDC_AVI_KEY_FRAME_RATE);
        settings.recompressAlways = IsChecked(IDC_AVI_RECOMPRESS_ALWAYS);
        settings.recompressToMatch = IsChecked(IDC_AVI_RECOMPRESS_TO_MATCH);
        settings.offsetAudioandVideo = IsChecked(IDC_AVI_OFFSET_AUDIO);
        return true;
    }

    WritingFormats& formats_;
    bool video_, audio_;
    CVexilIni& ini_;
    // In the order of the compressor list, so that a choice there indexes it directly.
    std::vector<CompressorInfo> compressors_;
    std::vector<FrameSize> sizes_;  // "Other" follows them
};

}  // namespace

bool RunSetupDialog(WritingFormats& formats, bool video, bool audio, CVexilIni& ini, HWND owner) {
    // The up-down class must be registered before the dialog is created, or a template with spin
    // controls fails to open.
    const INITCOMMONCONTROLSEX spinners{sizeof spinners, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&spinners);
    // Without video the sound template is used whatever audio says.
    const char* const name = !video  ? "AVIFILESETTINGS_AUDIO"
                             : audio ? "AVIFILESETTINGS_BOTH"
                                     : "AVIFILESETTINGS_VIDEO";
    return SetupDialog(formats, video, audio, ini).RunModal(name, owner) == IDOK;
}

}  // namespace plugin::avi
