// Applies a clip's volume and pan graphs. The volume graphs already hold the master gain.
#include <utility>

#include "callback/texts/builtin_effects.h"
#include "libs/media/graph_buffer.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/effects/common/audio_block.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

// The graphs are read this far apart, at the same positions however the sound is cut into blocks.
constexpr int kRampFrames = 32;
// About 0.502, not one half: the centre is step 128 of a pan scale that runs from 0 to 255.
constexpr float kCentrePan = 128 / 255.0f;
constexpr float kMutedGain = 1.6e-5f;  // -96 dB
constexpr float kHighestGain = 1000;

// How much of each of the input's first two channels goes to each side.
struct Gains {
    float leftToLeft = 0;
    float leftToRight = 0;
    float rightToLeft = 0;
    float rightToRight = 0;
};

class LevelGraphs {
public:
    explicit LevelGraphs(const AudioBlock& block)
        : graphs_(media::ParseGraphBuffer(block.data).value_or(media::GraphBuffer())),
          channels_(block.inputs[0].channels),
          rate_(block.output.rate) {}

    Gains At(int64_t frame) const {
        const double ms = static_cast<double>(frame) * 1000 / rate_;
        const float left = Gain(media::kLeftGainRecord, ms);
        if (channels_ == 1) {
            // In the centre both sides get all of it, just as when a clip at unity gain plays without this
            // effect.
            const float pan = Value(media::kLeftPanRecord, ms, kCentrePan, 1);
            // With pan 0.25 and gain 1 the left side stays at 1, as 0.75 / 0.498 is cut to 1, and
            // the right side gets 0.25 / 0.502, about 0.498.
            return {left * std::min((1 - pan) / (1 - kCentrePan), 1.0f),
                    left * std::min(pan / kCentrePan, 1.0f)};
        }
        // Sound of more than two channels is not panned. The left graph sets the level of all its
        // channels; ApplyGains uses leftToLeft for the third and later ones.
        if (channels_ > 2) return {.leftToLeft = left, .rightToRight = left};
        const float right = Gain(media::kRightGainRecord, ms);
        const float leftPan = Value(media::kLeftPanRecord, ms, 0, 1);
        const float rightPan = Value(media::kRightPanRecord, ms, 1, 1);
        // Each channel is shared out in a straight line: a left pan of 0.25 at gain 1 sends 0.75
        // to the left and 0.25 to the right.
        return {left * (1 - leftPan), left * leftPan, right * (1 - rightPan), right * rightPan};
    }

private:
    float Value(size_t record, double ms, float missing, float highest) const {
        if (record >= graphs_.records.size()) return missing;
        const float value = graphs_.records[record].ValueAt(ms);
        // Written as a test for above zero so that a value that is not a number ends as 0 too, as
        // negative ones do.
        return value > 0 ? std::min(value, highest) : 0;
    }

    float Gain(size_t record, double ms) const {
        const float gain = Value(record, ms, 1, kHighestGain);
        // Gains at or below the threshold become true silence.
        return gain > kMutedGain ? gain : 0;
    }

    media::GraphBuffer graphs_;
    int channels_;
    int rate_;
};

// A share of 0 gives the first set of gains. Render stays below 1, since the next ramp begins
// there.
Gains Between(const Gains& from, const Gains& to, float share) {
    const auto ramp = [&](float Gains::*gain) { return from.*gain + (to.*gain - from.*gain) * share; };
    return {ramp(&Gains::leftToLeft), ramp(&Gains::leftToRight), ramp(&Gains::rightToLeft),
            ramp(&Gains::rightToRight)};
}

int16_t ToSample(float value) {
    // Clamping must come before the cast, which is undefined for values out of range. The added
    // half cannot spoil this: 32767.5 is cut back to 32767.
    value = std::clamp<float>(value, INT16_MIN, INT16_MAX);
    // The cast drops the fraction, so half is added away from zero: 2.6 gives 3 and -2.6 gives -3.
    return static_cast<int16_t>(value + (value < 0 ? -0.5f : 0.5f));
}

void ApplyGains(const Gains& gains, std::span<const int16_t> input, std::span<int16_t> output) {
    const float first = input[0];
    const float second = input.size() > 1 ? input[1] : 0;
    const float left = first * gains.leftToLeft + second * gains.rightToLeft;
    const float right = first * gains.leftToRight + second * gains.rightToRight;
    if (output.size() == 1) {
        // One output channel gets the mean of both sides, so a centred mono clip at unity gain
        // comes out unchanged.
        output[0] = ToSample((left + right) / 2);
        return;
    }
    output[0] = ToSample(left);
    output[1] = ToSample(right);
    for (size_t channel = 2; channel < std::min(input.size(), output.size()); ++channel) {
        output[channel] = ToSample(input[channel] * gains.leftToLeft);
    }
}

bool Render(const AudioBlock& block) {
    const PcmSamples& input = block.inputs[0];
    const LevelGraphs graphs(block);
    // The remainder of a negative position is negative in C++, so it is shifted into 0 to 31.
    // Position 70 gives phase 6 and a ramp start of 64; position -5 gives 27 and -32.
    int phase = (block.position % kRampFrames + kRampFrames) % kRampFrames;
    int64_t rampStart = int64_t{block.position} - phase;
    Gains from = graphs.At(rampStart);
    Gains to = graphs.At(rampStart + kRampFrames);

    for (int frame = 0; frame < std::min(input.FrameCount(), block.output.FrameCount()); ++frame, ++phase) {
        if (phase == kRampFrames) {
            phase = 0;
            rampStart += kRampFrames;
            // The end of the old ramp becomes the start of the new one, so the gain does not jump
            // and each step reads the graphs just once. rampStart must have moved on before this.
            from = std::exchange(to, graphs.At(rampStart + kRampFrames));
        }
        // At phase 8 the share is 0.25, so a gain falling from 1 to 0 over the ramp stands at
        // 0.75.
        ApplyGains(Between(from, to, static_cast<float>(phase) / kRampFrames), input.Frame(frame),
                   block.output.Frame(frame));
    }
    return true;
}

constexpr EffectDescription kEffects[] = {{
    .title = Text::AudioLevelDescription,
    .name = Text::AudioLevelName,
    .description = Text::AudioLevelDescription,
    .renderAudio = Render,
}};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kAudioLevelEffectId, .implementationId = kAudioLevelEffectId, .effects = kEffects};

}  // namespace plugin
