/*
 * Settles the options for TGA pictures and opens their writer, with a field order beside size and
 * depth. SetWritingSettings starts from the ini file or the input format, may run the dialog, then
 * saves the choice and puts it into the output format. OpenWriter works from the format, apart
 * from lastChosenFields, which SetWritingSettings leaves for formats without a field mode.
 */
#include "callback/include/ini.h"
#include "callback/texts/sequences.h"
#include "libs/media/tga.h"
#include "plugins/sequences/common/options.h"
#include "plugins/sequences/common/sequence_writer.h"
#include "plugins/sequences/tgafile/dialog_ids.h"

namespace plugin {
namespace {

using namespace sequence;

constexpr char kSuffix[] = ".TGA";
constexpr char kSection[] = "VideoWritingSettings";

struct TgaOptions {
    StillShape shape;
    FieldMode fields;
};

// For a writer whose format does not bring its own.
FieldMode lastChosenFields = FieldMode::None;

// Applied to values from the ini file as well as to the depth that is about to be returned.
bool CanBeChosen(Depth depth) {
    return depth == Depth::Grey || depth == Depth::Rgb24 || depth == Depth::Rgba32;
}

TgaOptions LoadOptions(CVexilIni& ini) {
    const auto depth = static_cast<Depth>(ini.GetInt(kSection, "color_depth", 24));
    // The defaults are 720 by 486; a stored depth that cannot be chosen becomes Rgb24.
    return {{ini.GetInt(kSection, "Width", 720, 1, media::kLargestTgaSide),
             ini.GetInt(kSection, "Height", 486, 1, media::kLargestTgaSide),
             CanBeChosen(depth) ? depth : Depth::Rgb24},
            ToFieldMode(ini.GetInt(kSection, "field dominance", 1))};
}

// The keys must stay those that LoadOptions reads.
void StoreOptions(CVexilIni& ini, const TgaOptions& options) {
    ini.BeginBatch();
    ini.SetInt(kSection, "Width", options.shape.width);
    ini.SetInt(kSection, "Height", options.shape.height);
    ini.SetInt(kSection, "color_depth", static_cast<int>(options.shape.depth));
    ini.SetInt(kSection, "field dominance", static_cast<int>(options.fields));
    ini.EndBatch();
}

OptionsLayout DialogLayout() {
    return {Text::TgaOptionsTitle,
            {IDC_SIZE_GROUP, IDC_WIDTH_LABEL, IDC_WIDTH, IDC_HEIGHT_LABEL, IDC_HEIGHT},
            {IDC_DEPTH_GROUP, Text::ColorDepthInBits},
            {{IDC_DEPTH_8, Depth::Grey, Text::Depth8Grey},
             {IDC_DEPTH_24, Depth::Rgb24, Text::Depth24Rgb},
             {IDC_DEPTH_32, Depth::Rgba32, Text::Depth32Rgba}},
            IDC_TGA_FIELD_GROUP,
            {IDC_TGA_NO_FIELDS, IDC_TGA_ODD_FIRST, IDC_TGA_EVEN_FIRST}};
}

}  // namespace

bool SetWritingSettings(SetSettingsStruct& settings) {
    if (!AsksForVideo(settings)) return false;
    const Ini ini = OpenIni("TGAFILE", "ini");
    const ImageFormatStruct& input = settings.InputImageFormat;
    // An input format without a field mode counts as OddFirst here, while OpenWriter falls back on
    // the last choice.
    TgaOptions options =
        WantsDefaults(settings)
            ? LoadOptions(*ini)
            : TgaOptions{ShapeOfFormat(input), FieldModeIn(input).value_or(FieldMode::OddFirst)};
    // Kept because the dialog changes options.shape in place, and ChosenFormat needs the earlier
    // depth too.
    const Depth before = options.shape.depth;
    if (WantsDialog(settings)) {
        OptionsDialog(DialogLayout(), options.shape, &options.fields).RunModal("Dlg", settings.Parent);
    }
    if (!CanBeChosen(options.shape.depth)) return false;

    // Runs after the depth check, so a refused depth is not remembered as the next default.
    if (options.shape.IsSane()) StoreOptions(*ini, options);
    lastChosenFields = options.fields;
    settings.Result = 1;
    settings.OutputImageFormat = ChosenFormat(settings, options.shape, before, kSuffix);
    // Has to come after the assignment, which would replace the field mode.
    AttachFieldMode(settings.OutputImageFormat, options.fields);
    return true;
}

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    const StillShape shape = ShapeOfFormat(request.ImageFormat);
    if (std::max(shape.width, shape.height) > media::kLargestTgaSide) return nullptr;
    std::vector<Depth> depths = DepthsFrom(shape.depth);
    // Rgba64 is taken out of the accepted depths, even where DepthsFrom lists it.
    std::erase(depths, Depth::Rgba64);
    return OpenConvertingWriter(request, FirstOutputPath(request, "tga"),
                                {.file = shape,
                                 .workingDepth = shape.depth,
                                 .accepted = Listing::Of(shape, kSuffix).Accept(depths),
                                 .fields = FieldModeIn(request.ImageFormat).value_or(lastChosenFields),
                                 .header = [shape](const std::string&) { return BuildTgaHeader(shape); }});
}

}  // namespace plugin
