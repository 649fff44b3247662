// Moves, sizes and spins the picture in its own plane, over its shadow.
#include "callback/texts/effects.h"
#include "plugins/effects/card/card.h"
#include "plugins/effects/card/card_parameters.h"
#include "plugins/effects/card/card_tools.h"

namespace plugin::dve2d {
namespace {

constexpr auto kParameters = card::CardParameters(Text::ParamSpinZ);

bool Render(const EffectFrame& frame) {
    return RenderCard(frame, card::Spins::OnlyZ);
}

constexpr EffectDescription kEffects[] = {{.title = Text::Dve2dTitle,
                                           .name = Text::Dve2dName,
                                           .description = Text::Dve2dDescription,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kRgbaOnly,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors | MonitorFlag::kToolDrawsFrame,
                                           .createTools = CreateTools<card::FlatTools>}};

}  // namespace
}  // namespace plugin::dve2d

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "DE3E8065-CD5A-11d0-8A90-00A0C91D299F",
    .implementationId = "DE3E8066-CD5A-11d0-8A90-00A0C91D299F",
    .effects = dve2d::kEffects};
