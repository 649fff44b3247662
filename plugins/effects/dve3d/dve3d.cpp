// Moves, sizes and spins the picture in perspective, over its shadow.
#include "callback/texts/effects.h"
#include "plugins/effects/card/card.h"
#include "plugins/effects/card/card_parameters.h"
#include "plugins/effects/card/card_tools.h"

namespace plugin::dve3d {
namespace {

constexpr auto kParameters =
    card::CardParameters(Text::ParamSpinHorizontal, Text::ParamSpinVertical, Text::ParamSpinZ);

bool Render(const EffectFrame& frame) {
    return RenderCard(frame, card::Spins::AllThree);
}

constexpr EffectDescription kEffects[] = {{.title = Text::Dve3dTitle,
                                           .name = Text::Dve3dName,
                                           .description = Text::Dve3dDescription,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kAllAlphaFormats,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors | MonitorFlag::kToolDrawsFrame,
                                           .createTools = CreateTools<card::TiltingTools>}};

}  // namespace
}  // namespace plugin::dve3d

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA647-438E-11d1-8C16-08003627E102",
    .implementationId = "DE3E8066-CD5A-11d0-8A90-00A0C91D299F",
    .effects = dve3d::kEffects};
