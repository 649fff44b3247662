/*
 * Settles the format that uncompressed AVI files are written in and remembers it for the next
 * time. NegotiateRawFormat starts from the stored settings, lets the host's input format take
 * their place unless defaults are asked for, and may hand the result to the dialog. Layout, size,
 * rate and field mode travel together in one RawFormat, which the dialog edits in place. The
 * outcome is stored and returned to the host, with the field mode attached as extra data that
 * FieldModeOf reads back.
 */
#include "plugins/avi/rawavi/settings.h"

#include "callback/include/ini.h"
#include "callback/texts/avi.h"
#include "callback/texts/format_words.h"
#include "libs/media/bytes.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/avi/rawavi/dialog_ids.h"

namespace plugin::avi {
namespace {

constexpr char kSection[] = "SOFTWARE_YUY2_WRITER";
constexpr int kSmallestWidth = 2;

struct LayoutChoice {
    const char* name;
    const char* guid;
    int bitsPerPixel;
};
// The dialog adds these in this order and ChosenLayout looks them up by the list's index, so the
// list must not be sorted. The first entry is chosen when nothing matches.
constexpr LayoutChoice kLayouts[] = {
    {"YUV 4:2:2 YUY2", FormatId::kYuy2, 16},
    {"YUV 4:2:2 UYVY", FormatId::kUyvy, 16},
    {"YUV 4:2:0 YV12", FormatId::kYv12, 12},
    {"YUV 4:4:4 YUVA w/alpha", FormatId::kYuva, 32},
    {"YUV 4:4:4 UYVA w/alpha", FormatId::kUyva, 32},
    {"RGBA 32", FormatId::kRgba, 32},
    {"RGB 24", FormatId::kRgb24, 24},
    {"RGB 16", FormatId::kRgb16, 16},
};
constexpr int kFieldButtons[] = {IDC_RAW_NO_FIELDS, IDC_RAW_ODD_FIRST, IDC_RAW_EVEN_FIRST};

struct RawFormat {
    ImageFormatStruct image;  // without extra data
    FieldMode fieldMode;

    void ClampSize() {
        image.Width = std::clamp(image.Width, kSmallestWidth, kLargestSide);
        image.Height = std::clamp(image.Height, 1, kLargestSide);
    }

    // Brings the rest of the record in line with its layout, size and field mode.
    void Complete() {
        ClampSize();
        // Two neighbouring pixels share their colour in 4:2:2, so an odd width is rounded up: 719
        // becomes 720.
        if (FormatIs422(image.Guid)) image.Width += image.Width % 2;
        // The old layout flags go first, since progressive and field layouts exclude each other
        // and a changed field mode would otherwise leave both set.
        image.Flags &= ~(ImageFlag::kFieldLayouts | ImageFlag::kProgressive | ImageFlag::kAlphaInvalid);
        image.Flags |= fieldMode == FieldMode::None ? ImageFlag::kProgressive : ImageFlag::kFieldLayouts;
        if (!FormatHasAlpha(image.Guid)) image.Flags |= ImageFlag::kAlphaInvalid;
        image.ImageSize = FormatImageSize(image.Guid, image.Width, image.Height);
    }
};

RawFormat LoadFormat(CVexilIni& ini) {
    RawFormat format{{.Width = ini.GetInt(kSection, "Width", 720, kSmallestWidth, kLargestSide),
                      .Height = ini.GetInt(kSection, "Height", 486, 1, kLargestSide),
                      .Rate = ini.GetInt(kSection, "FrameRate", kNtscRate, 1, INT_MAX),
                      .Scale = kRateScale},
                     ToFieldMode(ini.GetInt(kSection, kFieldModeKey, 2, 0, 2))};
    media::CopyText(format.image.Guid, ini.GetString(kSection, "Format", FormatId::kYuy2));
    // A stored format name that gives no line length is unusable; YUY2 replaces it before Complete
    // works out flags and size from it.
    if (ImageBytesPerLine(format.image) == 0) media::CopyText(format.image.Guid, FormatId::kYuy2);
    media::CopyText(format.image.Description, "Ondrel Uncompressed .AVI writer");
    format.Complete();
    return format;
}

// Scale is not stored. LoadFormat puts kRateScale back, so the rate must be expressed in that
// scale before it comes here.
void StoreFormat(CVexilIni& ini, const RawFormat& format) {
    ini.BeginBatch();
    ini.SetInt(kSection, kFieldModeKey, static_cast<int>(format.fieldMode));
    ini.SetInt(kSection, "Width", format.image.Width);
    ini.SetInt(kSection, "Height", format.image.Height);
    ini.SetInt(kSection, "FrameRate", format.image.Rate);
    ini.SetString(kSection, "Format", format.image.Guid);
    ini.EndBatch();
}

// Edits the caller's format through a reference and changes it only in OnOk, so a cancelled dialog
// leaves it as it was.
class RawFormatDialog final : public FormatDialog {
public:
    explicit RawFormatDialog(RawFormat& format) : format_(format) {}

private:
    void OnInit() override {
        SetLabels(Text::UncompressedAviTitle, {{IDC_RAW_NTSC, Text::Ntsc},
                                               {IDC_RAW_PAL, Text::Pal},
                                               {IDC_RAW_FRAME_RATE_LABEL, Text::FrameRate},
                                               {IDC_RAW_WIDTH_LABEL, Text::Width},
                                               {IDC_RAW_HEIGHT_LABEL, Text::Height},
                                               {IDC_RAW_LAYOUT_LABEL, Text::ImageFormatLabel},
                                               {IDC_RAW_DATA_RATE_LABEL, Text::UncompressedDataRate},
                                               {IDC_RAW_FIELD_GROUP, Text::FieldInterleaving}});
        LabelFieldButtons(kFieldButtons);
        CheckFieldButton(kFieldButtons, format_.fieldMode);
        for (const LayoutChoice& layout : kLayouts) {
            // The first entry is chosen at once and a matching later one replaces it, so a format
            // missing from the list still leaves a choice.
            const int index = AddChoice(IDC_RAW_LAYOUT, layout.name);
            if (index == 0 || format_.image.Is(layout.guid)) Choose(IDC_RAW_LAYOUT, index);
        }
        ShowPicture(FramesPerSecond(format_.image), format_.image.Width, format_.image.Height);
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_RAW_NTSC) {
            // NTSC has two usual heights: 480 stays if it is already entered, anything else
            // becomes 486.
            ShowPicture(static_cast<double>(kNtscRate) / kRateScale, 720,
                        Number(IDC_RAW_HEIGHT) == 480 ? 480 : 486);
        } else if (command.id == IDC_RAW_PAL) {
            ShowPicture(static_cast<double>(kPalRate) / kRateScale, 720, 576);
        } else if (command.code == EN_CHANGE || command.code == CBN_SELCHANGE) {
            ShowDataRate();
        }
    }

    void OnOk() override {
        // What is empty, unreadable or zero keeps its value.
        const ImageFormatStruct before = format_.image;
        ImageFormatStruct& image = format_.image;
        const double framesPerSecond = Decimal(IDC_RAW_FRAME_RATE);
        // 0 marks the rate as missing, and CompleteFormat then takes it from before.
        image.Rate = framesPerSecond > 0 ? ToScaledRate(framesPerSecond, INT_MAX) : 0;
        image.Scale = kRateScale;
        image.Width = Number(IDC_RAW_WIDTH);
        image.Height = Number(IDC_RAW_HEIGHT);
        CompleteFormat(image, before);
        media::CopyText(image.Guid, ChosenLayout().guid);
        format_.fieldMode = CheckedFieldButton(kFieldButtons);
        // Comes last because width, flags and size follow from the layout and field mode just set.
        format_.Complete();
        End(IDOK);
    }

    const LayoutChoice& ChosenLayout() const { return kLayouts[std::max(Choice(IDC_RAW_LAYOUT), 0)]; }

    void ShowPicture(double framesPerSecond, int width, int height) {
        SetText(IDC_RAW_FRAME_RATE, media::Format("%f", framesPerSecond));
        SetInt(IDC_RAW_WIDTH, width);
        SetInt(IDC_RAW_HEIGHT, height);
        ShowDataRate();
    }

    void ShowDataRate() {
        // 29.97 frames count as 30: 30 * 720 * 486 * 16 bits are 167961600, which over 8000 is
        // 20995.2 and shows as 20995 thousand bytes a second.
        const double bits = static_cast<double>(media::RoundHalfAway(Decimal(IDC_RAW_FRAME_RATE))) *
                            Number(IDC_RAW_WIDTH) * Number(IDC_RAW_HEIGHT) * ChosenLayout().bitsPerPixel;
        SetInt(IDC_RAW_DATA_RATE, media::TruncateToInt(bits / 8000));
    }

    RawFormat& format_;
};

}  // namespace

FieldMode FieldModeOf(const ImageFormatStruct& format) {
    return ToFieldMode(media::ByteReader(ExtraBytes(format)).I32());
}

bool NegotiateRawFormat(SetSettingsStruct& settings) {
    if (!AsksForVideo(settings)) return false;
    const Ini ini = OpenIni();
    RawFormat format = LoadFormat(*ini);
    // Result stays 1 when defaults are used, and ends as 1 when the input brings no field mode or
    // the dialog ends with OK. It is 0 when the input has a mode and no dialog confirmed it.
    settings.Result = 1;
    if (!(settings.Flags & SettingsFlag::kUseDefaults)) {
        // The input takes the place of the loaded settings, which are kept aside to fill what the
        // input leaves open.
        const ImageFormatStruct stored = std::exchange(format.image, WithoutExtra(settings.InputImageFormat));
        const bool hasMode = ExtraBytes(settings.InputImageFormat).size() == sizeof(FieldMode);
        format.fieldMode = hasMode ? FieldModeOf(settings.InputImageFormat) : FieldMode::OddFirst;
        settings.Result = !hasMode;
        CompleteFormat(format.image, stored);
        format.ClampSize();
    }
    if ((settings.Flags & SettingsFlag::kShowDialog) &&
        RawFormatDialog(format).RunModal("YUY2_AVI", settings.Parent) == IDOK) {
        settings.Result = 1;
    }
    NormaliseRate(format.image, INT_MAX);
    StoreFormat(*ini, format);
    settings.OutputImageFormat = format.image;
    AttachExtra(settings.OutputImageFormat, media::AsBytes(&format.fieldMode, sizeof format.fieldMode));
    return true;
}

}  // namespace plugin::avi
