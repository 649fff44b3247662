/*
 * Thins interleaved 16-bit sound to a lowest and a highest byte for each channel and envelope
 * sample, taken over a window of sound centred on that sample.
 */
#include "editor/composition/envelope.h"

#include <algorithm>

namespace corvel {
namespace {

// The clamp catches the low extreme: -32768 comes to -1 and is raised to 0, while 32767 gives 255.
std::uint8_t EnvelopeByte(int sample) {
    return static_cast<std::uint8_t>(std::clamp((sample + 127 * 255) / 255, 0, 255));
}

}  // namespace

std::size_t EnvelopeSize(int lengthMs, int channels) {
    return static_cast<std::size_t>(0.004 * lengthMs + 1102.5 * channels) +
           static_cast<std::size_t>(2.205 * channels * lengthMs) + 32;
}

void ResampleToWaveform(std::span<const std::int16_t> samples, int sampleRate, int channels,
                        std::span<std::uint8_t> lowest, std::span<std::uint8_t> highest) {
    const int available = static_cast<int>(samples.size()) / channels;
    const int count = static_cast<int>(lowest.size()) / channels;
    const double ratio = static_cast<double>(sampleRate) / kEnvelopeRate;
    for (int i = 0; i < count; ++i) {
        // At 44100 Hz the ratio is 20, so envelope sample 1 covers samples 10 to 29. Once the
        // sound runs out, the rest of both envelopes is left as it was.
        const int first = std::max(0, static_cast<int>((i - 0.5) * ratio));
        if (first >= available) break;
        // The lower bound gives every window at least one sample, even when the ratio is below 1.
        const int end = std::clamp(static_cast<int>((i + 0.5) * ratio), first + 1, available);
        for (int channel = 0; channel < channels; ++channel) {
            int low = INT16_MAX;
            int high = INT16_MIN;
            for (int at = first; at < end; ++at) {
                const int sample = samples[at * channels + channel];
                low = std::min(low, sample);
                high = std::max(high, sample);
            }
            lowest[i * channels + channel] = EnvelopeByte(low);
            highest[i * channels + channel] = EnvelopeByte(high);
        }
    }
}

}  // namespace corvel
