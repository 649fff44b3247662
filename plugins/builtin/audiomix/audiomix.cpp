// Sums the sound of the audio rows.
#include "callback/texts/builtin_effects.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/effects/common/audio_block.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

// Only the total is limited, so loud inputs that cancel each other are not distorted.
bool Render(const AudioBlock& block) {
    const int channels = block.output.channels;
    // Totals are int because a few int16_t samples soon leave that range: 30000 + 10000 is already
    // 40000. They start at 0, so a frame that no input reaches comes out silent.
    std::vector<int> sums(block.output.samples.size());
    for (const PcmSamples& input : block.inputs) {
        // Each input begins again at the first total. The iterator then advances once per channel
        // of each frame, which keeps it in step with the interleaved output.
        auto sum = sums.begin();
        const int frameCount = std::min(input.FrameCount(), block.output.FrameCount());
        for (int frame = 0; frame < frameCount; ++frame) {
            for (int channel = 0; channel < channels; ++channel)
                *sum++ += input.SampleFor(frame, channel, channels);
        }
    }
    // With 30000, 10000 and -15000 the total is 25000 and passes unchanged. Limiting after the
    // second input would have given 32767 - 15000 = 17767.
    std::transform(sums.begin(), sums.end(), block.output.samples.begin(),
                   [](int sum) { return static_cast<int16_t>(std::clamp(sum, INT16_MIN, INT16_MAX)); });
    return true;
}

constexpr EffectDescription kEffects[] = {{
    .title = Text::AudioMixDescription,
    .name = Text::AudioMixName,
    .description = Text::AudioMixDescription,
    .maxInputs = kMostEffectInputs,
    .renderAudio = Render,
}};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kAudioMixEffectId, .implementationId = kAudioMixEffectId, .effects = kEffects};

}  // namespace plugin
