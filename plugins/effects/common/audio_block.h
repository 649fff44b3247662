// One call of an audio effect's render function: its checked blocks of 16-bit PCM.
#pragma once

#include <span>
#include <vector>

#include "pluginhost/include/effects.h"

namespace plugin {

struct EffectDescription;

struct PcmSamples {
    std::span<int16_t> samples;  // interleaved
    int channels = 1;
    int rate = 1;

    int FrameCount() const { return static_cast<int>(samples.size() / channels); }
    std::span<int16_t> Frame(int index) const {
        return samples.subspan(static_cast<size_t>(index) * channels, channels);
    }
    // What this sound gives one of `targetChannels` channels at a frame: mono goes to left and right alike,
    // and both of those make up a mono target.
    int SampleFor(int frame, int channel, int targetChannels) const {
        const auto own = Frame(frame);
        if (channels == 1) return channel < 2 ? own[0] : 0;
        if (targetChannels == 1) return (own[0] + own[1]) / 2;
        return channel < channels ? own[channel] : 0;
    }
};

class AudioBlock {
public:
    // Checks the call and runs the effect's render function. False when there are too few inputs, or a
    // format is not 16-bit PCM.
    static bool Render(const EffectDescription& effect, const AudioEffectStruct& call);

    std::vector<PcmSamples> inputs;  // one that is shorter than the output has ended
    PcmSamples output;               // silent to begin with
    int position = 0;                // of the output's first frame, in the effect
    std::span<const uint8_t> data;
};

}  // namespace plugin
