// Converts a clip to the sample rate of the playlist.
#include "callback/texts/builtin_effects.h"
#include "libs/media/resample.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/effects/common/audio_block.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

bool Render(const AudioBlock& block) {
    const PcmSamples& input = block.inputs[0];
    const PcmSamples& output = block.output;
    // 1000 input frames at 22050 Hz fill 1000 * 44100 / 22050 = 2000 frames at 44100 Hz. The
    // product is taken in 64 bits and before the division, since 100000 frames * 48000 no longer
    // fits an int.
    const media::SampleRates rates{input.rate, output.rate};
    // Where the input has ended the output stays silent, instead of holding the last sample.
    const auto sounding = static_cast<int>(
        std::min<int64_t>(output.FrameCount(), int64_t{input.FrameCount()} * rates.output / rates.input));

    // The rate is converted first, with the input's channel count, into a buffer of its own. The
    // loop below then fits the channels to the output. Frames from `sounding` on are not written
    // here, so they keep what the output held on entry.
    std::vector<int16_t> samples(static_cast<size_t>(sounding) * input.channels);
    media::Resample(input.samples, samples, input.channels, rates, block.position);
    const PcmSamples converted{samples, input.channels, output.rate};
    for (int frame = 0; frame < sounding; ++frame) {
        for (int channel = 0; channel < output.channels; ++channel) {
            output.Frame(frame)[channel] =
                static_cast<int16_t>(converted.SampleFor(frame, channel, output.channels));
        }
    }
    return true;
}

constexpr EffectDescription kEffects[] = {{
    .title = Text::AudioRateDescription,
    .name = Text::AudioRateName,
    .description = Text::AudioRateDescription,
    .renderAudio = Render,
}};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kAudioRateEffectId, .implementationId = kAudioRateEffectId, .effects = kEffects};

}  // namespace plugin
