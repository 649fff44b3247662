// Writes text, with a drop shadow if wanted, on a transparent frame.
#include "callback/texts/effects.h"
#include "callback/texts/parameter_names.h"
#include "plugins/effects/common/effect_module.h"
#include "plugins/effects/titles/text_control.h"
#include "plugins/effects/titles/text_mask.h"
#include "plugins/effects/titles/titles_tools.h"

namespace plugin::titles {
namespace {

// Shared by the three colour sliders, which differ only in the channel flag added to it.
constexpr uint32_t kPicked = ParamFlags::kPickable | ParamFlags::kOnResult;

// The order must match ParameterIndex, since Render and the on-screen tools read values by those
// indices: the fifth entry, the size, is values[kSize]. A new entry needs its enumerator at the
// same place.
constexpr Parameter kParameters[] = {
    CustomControl(),
    CheckBox(Text::ParamShadow, false),
    Slider(Text::ParamCentreX, -50, 50, 0, kResultX),
    Slider(Text::ParamCentreY, -50, 50, 0, kResultY),
    Slider(Text::TitlesSize, 0, 100, 30, ParamFlags::kFractional),
    Slider(Text::TitlesRed, 0, 100, 100, kPicked | ParamFlags::kRed | ParamFlags::kGroupStart),
    Slider(Text::TitlesGreen, 0, 100, 100, kPicked | ParamFlags::kGreen),
    Slider(Text::TitlesBlue, 0, 100, 100, kPicked | ParamFlags::kBlue),
    Slider(Text::TitlesShadowX, -50, 50, 1, kResultX),
    Slider(Text::TitlesShadowY, -50, 50, -1, kResultY),
    Slider(Text::ParamShadowOpacity, 0, 100, 50),
    Slider(Text::TitlesBlur, 0, 100, 3),
    Slider(Text::TitlesAnchorX, -50, 50, 0),
    Slider(Text::TitlesAnchorY, -50, 50, 0),
    CheckBox(Text::TitlesDropFrame, false),
};

// Halves go down.
int Level(double percent) {
    // Taking 0.5 off before std::ceil sends an exact half down: a product of 127.5 gives
    // ceil(127.0) = 127, while 127.6 still gives 128.
    return static_cast<int>(std::ceil(colorspace::kMaxValue * percent / 100 - 0.5));
}

enum class Layer { Shadow, Text };

// Each field takes its rows from the text as it is placed at that field's time.
std::optional<Mask> LayerMask(const EffectFrame& frame, const TitleTextRecord& title, Layer layer) {
    Mask woven(frame.Width(), frame.Height());
    for (const auto& [rows, values] : frame.Passes()) {
        TextPlacement placement{values[kCentreX], values[kCentreY], values[kSize], values[kAnchorX],
                                values[kAnchorY]};
        // The shadow's offset is added to the text's own centre, so the shadow follows when the
        // title is moved.
        if (layer == Layer::Shadow) {
            placement.x += values[kShadowX];
            placement.y += values[kShadowY];
        }
        // Each pass renders a mask of the full frame size, so that row y means the same in both
        // masks; the loop below then takes over just the rows of that pass. With a first row of 1
        // and a step of 2, these are rows 1, 3, 5 and so on.
        const auto mask = TextMask(title, placement, woven.width, woven.height);
        if (!mask) return std::nullopt;
        for (int y = FirstRow(rows); y < woven.height; y += RowStep(rows))
            std::copy_n(mask->Row(y), woven.width, woven.Row(y));
    }
    return woven;
}

// Uses the mask as the alpha of one flat colour and lays the result over what the output already
// holds, so the order of calls decides what ends up on top.
void LayMask(const Mask& mask, uint32_t color, const myimage& output) {
    std::vector<uint32_t> ink(mask.width);
    for (int y = 0; y < mask.height; ++y) {
        const std::span<const uint8_t> alphas(mask.Row(y), mask.width);
        // A row with alpha 0 throughout would add nothing, so it is skipped before any pixel is
        // built.
        if (std::all_of(alphas.begin(), alphas.end(), std::logical_not())) continue;
        std::transform(alphas.begin(), alphas.end(), ink.begin(),
                       [color](int alpha) { return media::WithAlpha(color, alpha); });
        media::LayOver(ink, output.Row(y));
    }
}

TitleTextRecord ExpandedTitle(const EffectFrame& frame, bool dropFrame) {
    const ImageFormatStruct& format = frame.Call().OutputFormat;
    // The cast comes before the division: 30000 / 1001 gives about 29.97, not 29. A scale of 0
    // gives a rate of 0 instead of a division by zero.
    const float fps = format.Scale > 0 ? static_cast<float>(format.Rate) / format.Scale : 0;
    TitleTextRecord title = ReadTitleText(frame.CustomRecord(kText));
    title.text = ExpandTitleText(title.text, {frame.Call().Start + frame.Position(), fps, dropFrame});
    return title;
}

// Colour, shadow opacity and the check boxes count as they are at time a and the blur as it is at
// time b, while LayerMask reads position, size and anchor afresh for each pass.
bool Render(const EffectFrame& frame) {
    const ParameterValues values = frame.ValuesAt(frame.Times().a);
    const TitleTextRecord title = ExpandedTitle(frame, values[kDropFrame] == 1);
    const myimage& output = frame.Output();
    const auto text = LayerMask(frame, title, Layer::Text);
    if (!text) return false;
    // Comes after the text mask, so a failure there leaves the output as it was.
    output.Clear();

    // A tiny opacity can round to level 0; the shadow is then left out like one that is switched
    // off, without the cost of a second mask.
    if (const int opacity = Level(values[kShadowOpacity]); values[kShadow] != 0 && opacity > 0) {
        auto shadow = LayerMask(frame, title, Layer::Shadow);
        if (!shadow) return false;
        // With a maximum of 255, an alpha of 200 at level 127 becomes 25400 / 255 = 99: the
        // product is an int, so it does not overflow the byte, and the fraction is cut off.
        for (uint8_t& alpha : shadow->values)
            alpha = static_cast<uint8_t>(alpha * opacity / colorspace::kMaxValue);
        BlurTitleShadow(*shadow, frame.ValuesAt(frame.Times().b)[kBlur]);
        LayMask(*shadow, ShadowPixel(output.Space()), output);
    }
    const PixelColor color =
        output.Space().FromRgb(Level(values[kRed]), Level(values[kGreen]), Level(values[kBlue]));
    // Comes last, so that the text covers its shadow.
    LayMask(*text, output.Space().Pack(color), output);
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::TitlesTitle,
                                           .name = Text::TitlesName,
                                           .description = Text::TitlesDescription,
                                           .minInputs = 0,
                                           .maxInputs = 0,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kAllAlphaFormats,
                                           .parameters = kParameters,
                                           .missingMeansStart = true,
                                           .customRecords = SeedTitleText,
                                           .createControl = CreateTitleTextControl,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors,
                                           .createTools = CreateTools<Tools>}};

}  // namespace
}  // namespace plugin::titles

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA649-438E-11d1-8C16-08003627E114",
    .implementationId = "F50EA649-438E-11d1-8C16-08003627E115",
    .effects = titles::kEffects};
