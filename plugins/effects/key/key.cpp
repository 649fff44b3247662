// Lays the second input over the first, which shows through where the second is transparent or black.
#include "callback/texts/project.h"
#include "libs/media/layers.h"
#include "plugins/transitions/common/transition.h"

namespace plugin {
namespace {

// A pixel is clear up to this level of its brightest channel, and solid from one ramp higher.
constexpr int kBlackLevel = 20;
constexpr int kRamp = 16;

uint32_t Keyed(uint32_t pixel) {
    const int level = std::max({pixel & 0xFF, pixel >> 8 & 0xFF, pixel >> 16 & 0xFF});
    const uint32_t alpha = (pixel >> 24) * std::clamp(level - kBlackLevel, 0, kRamp) / kRamp;
    return (pixel & ~media::kAlphaMask) | alpha << 24;
}

bool Render(const EffectFrame& frame) {
    for (int y = 0; y < frame.Height(); ++y) {
        const auto foreground = frame.Input(1).Row(y);
        std::transform(foreground.begin(), foreground.end(), foreground.begin(), Keyed);
        RowBlender(frame, y).Outgoing();
        media::LayOver(foreground, frame.Output().Row(y));
    }
    return true;
}

constexpr EffectDescription kEffects[] = {
    Transition<Render>({.title = Text::KeyName, .name = Text::KeyName, .description = Text::KeyDescription})};

constexpr char kId[] = "3D0C4088-4BDC-4274-AE1B-233B9563155C";

}  // namespace

constexpr EffectModule kEffectModule = {.deviceId = kId, .implementationId = kId, .effects = kEffects};

}  // namespace plugin
