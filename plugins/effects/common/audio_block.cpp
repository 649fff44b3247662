/*
 * Checks the host's record of one audio call, wraps its raw buffers as PcmSamples and hands them
 * to the effect's renderAudio. Wrap turns down a block with a wrong format, a negative length or a
 * missing buffer. The output is silenced only after the inputs taken have passed, so a rejected
 * call leaves it as it was.
 */
#include "plugins/effects/common/audio_block.h"

#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

std::optional<PcmSamples> Wrap(void* buffer, int frameCount, const AudioFormatStruct& format) {
    if (!format.Is(FormatId::kPcm16) || format.Channels < 1 || format.SamplesPerSecond < 1)
        return std::nullopt;
    // A null buffer is accepted with 0 frames and becomes an empty block.
    if (frameCount < 0 || (frameCount > 0 && !buffer)) return std::nullopt;
    return PcmSamples{{static_cast<int16_t*>(buffer), static_cast<size_t>(frameCount) * format.Channels},
                      format.Channels,
                      format.SamplesPerSecond};
}

}  // namespace

bool AudioBlock::Render(const EffectDescription& effect, const AudioEffectStruct& call) {
    const auto output = Wrap(call.Output, call.OutputSampleCount, call.OutputFormat);
    const int count = std::min({call.InputCount, effect.maxInputs, kMostEffectInputs});
    if (!output || count < effect.minInputs || (count > 0 && !call.InputFormats)) return false;

    AudioBlock block{.output = *output, .position = call.Position};
    if (call.Params && call.ParamsSize > 0) {
        block.data = {static_cast<const uint8_t*>(call.Params), static_cast<size_t>(call.ParamsSize)};
    }
    for (int at = 0; at < count; ++at) {
        // The record's count is its last input's. That one may have ended while the others still sound.
        const bool wholeBlock =
            at < call.InputCount - 1 && call.InputFormats[at].SamplesPerSecond == output->rate;
        // With 1000 output frames and a record count of 400, the first of two inputs at the
        // output's rate gets 1000 frames, the second 400.
        const auto input = Wrap(call.Inputs[at], wholeBlock ? call.OutputSampleCount : call.InputSampleCount,
                                call.InputFormats[at]);
        if (!input) return false;
        block.inputs.push_back(*input);
    }
    std::fill(output->samples.begin(), output->samples.end(), 0);
    return effect.renderAudio(block);
}

}  // namespace plugin
