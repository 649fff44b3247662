// An effect of one whole number, which runs from 10 to 20 over the item, and leaves the picture alone.
#include "callback/texts/effects.h"
#include "callback/texts/parameter_names.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

constexpr Parameter kParameters[] = {{Text::ParamBrightness, 10, 20, 10, 20}};

bool Copy(const EffectFrame& frame) {
    for (int y = 0; y < frame.Height(); ++y)
        std::ranges::copy(frame.Input().Row(y), frame.Output().Row(y).begin());
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::BrightnessTitle,
                                           .name = Text::BrightnessName,
                                           .description = Text::BrightnessDescription,
                                           .parameters = kParameters,
                                           .render = Copy}};

constexpr char kId[] = "6B0E6F2A-1C55-4E0B-9D43-2E3F1C0A5B71";

}  // namespace

constexpr EffectModule kEffectModule = {.deviceId = kId, .implementationId = kId, .effects = kEffects};

}  // namespace plugin
