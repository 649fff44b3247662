// Lays the pictures of the video rows over one another.
#include "callback/texts/builtin_effects.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

bool Render(const EffectFrame& frame) {
    const myimage& output = frame.Output();
    for (int y = 0; y < frame.Height(); ++y) {
        const auto row = output.Row(y);
        // Input 0 is the bottom layer. It has to be in the row before the loop, because each
        // further layer is combined with what the row already holds.
        output.CopyColorChannels(frame.Input(0), y, 0, frame.Width());
        if (!output.AlphaValid()) media::MakeOpaque(row);
        // Layers go on in ascending order, so the input with the highest number ends on top. With
        // a single input the loop does nothing.
        for (int layer = 1; layer < frame.InputCount(); ++layer)
            media::LayOver(frame.Input(layer).Row(y), row);
    }
    return true;
}

constexpr EffectDescription kEffects[] = {{
    .title = Text::VideoOverlayDescription,
    .name = Text::VideoOverlayName,
    .description = Text::VideoOverlayDescription,
    .maxInputs = kMostEffectInputs,
    .render = Render,
}};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kVideoOverlayEffectId, .implementationId = kVideoOverlayEffectId, .effects = kEffects};

}  // namespace plugin
