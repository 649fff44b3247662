// Crops a rectangle of the source picture and scales it into a rectangle of the result.
#include "callback/include/placement.h"
#include "callback/texts/builtin_effects.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/builtin/scale/rectangle_tools.h"
#include "plugins/effects/common/interface_effect.h"

namespace plugin {
namespace {

constexpr Parameter Row(ScaleParameter index, TextId name, float min, float max) {
    return Slider(name, min, max, kScaleDefaults[index], kScaleParameterFlags[index]);
}

constexpr Parameter kParameters[] = {
    Row(kScaleResultX, Text::ScaleResultX, -150, 150),
    Row(kScaleResultY, Text::ScaleResultY, -150, 150),
    Row(kScaleResultWidth, Text::ScaleResultWidth, 0, 150),
    Row(kScaleResultHeight, Text::ScaleResultHeight, 0, 150),
    Row(kScaleSourceFielded, Text::ScaleSourceFielded, 0, 1),
    Row(kScaleCropX, Text::ScaleCropX, -150, 150),
    Row(kScaleCropY, Text::ScaleCropY, -150, 150),
    Row(kScaleCropWidth, Text::ScaleCropWidth, 0, 150),
    Row(kScaleCropHeight, Text::ScaleCropHeight, 0, 150),
};

// A percentage is only good to seven digits. An edge that misses a pixel boundary by no more than that was
// meant to lie on it, and then a clip at its own size is copied instead of filtered.
double Snapped(double edge) {
    const double boundary = std::round(edge);
    return std::abs(edge - boundary) < 0.001 ? boundary : edge;
}

// From the four parameters that begin at `first`: centre x and y, width and height.
media::ScaleRect RectIn(const myimage& picture, const ParameterValues& values, ScaleParameter first) {
    const auto edge = [&](int size, int axis, double side) {
        return Snapped(size * (50.0 + values[first + axis] + side * values[first + 2 + axis]) / 100);
    };
    return {edge(picture.Width(), 0, -0.5), edge(picture.Height(), 1, -0.5), edge(picture.Width(), 0, 0.5),
            edge(picture.Height(), 1, 0.5)};
}

media::ScalePlacement PlacementAt(const EffectFrame& frame, double time) {
    const ParameterValues values = frame.ValuesAt(time);
    return {RectIn(frame.Input(), values, kScaleCropX), RectIn(frame.Output(), values, kScaleResultX)};
}

struct DestroyScaler {
    void operator()(CScaleBlit* scaler) const { scaler->Destroy(); }
};

bool RenderOnWholePixels(const EffectFrame& frame) {
    const VideoEffectStruct& call = frame.Call();
    const std::unique_ptr<CScaleBlit, DestroyScaler> scaler(CreateScaleConverter());
    return scaler && scaler->Blit(PlacementAt(frame, frame.Times().a), call.Inputs[0], call.InputFormats[0],
                                  call.Output, call.OutputFormat);
}

bool Render(const EffectFrame& frame) {
    if (frame.Quality() < kDraftQuality) return RenderOnWholePixels(frame);
    const FieldTimes times = frame.Times();
    return scale_16(frame.Input(), frame.Output(), PlacementAt(frame, times.b), PlacementAt(frame, times.a),
                    frame.AbortCheck());
}

class CScaleEffect final : public StandardEffect {
public:
    using StandardEffect::StandardEffect;

    int Open(EffectInstanceRecord& record) override {
        const bool fielded = record.FieldFlags & FieldFlag::kFielded;
        Tables().start[kScaleSourceFielded] = Tables().end[kScaleSourceFielded] = fielded;
        return StandardEffect::Open(record);
    }
};

constexpr EffectDescription kEffects[] = {{
    .title = Text::ScaleTitle,
    .name = Text::ScaleName,
    .description = Text::ScaleDescription,
    .infoFlags = EffectInfoFlag::kOwnOpacity,
    .formats = kScalerFormats,
    .parameters = kParameters,
    .missingMeansStart = true,
    .render = Render,
    .rawInputs = true,
    .toolFlags = kToolsOnAllMonitors | MonitorFlag::kToolDrawsFrame,
    .createTools = CreateTools<RectangleTools>,
    .create = CreateEffect<CScaleEffect>,
}};

}  // namespace

constexpr EffectModule kEffectModule = {.deviceId = kScaleEffectId,
                                        .implementationId = kScaleImplementationId,
                                        .effects = kEffects,
                                        .aboutNeedsInstance = true};

}  // namespace plugin
