#include "libs/media/resample.h"

#include <algorithm>

namespace media {
namespace {

constexpr int kSpareFrames = 3;

int64_t FloorDivide(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Time is counted in ticks: an input frame lasts rates.output of them, an output frame rates.input. Each
// output frame is the mean of the input over a window as long as the longer of the two. The window only
// looks ahead, because a block is given no frames from before its start.
template <class Sample>
void ResampleFrames(std::span<const Sample> input, std::span<Sample> output, int channels, SampleRates rates,
                    int64_t position, Sample silence) {
    if (channels < 1 || rates.input < 1 || rates.output < 1 || std::ssize(input) < channels) {
        std::fill(output.begin(), output.end(), silence);
        return;
    }
    const int64_t lastFrame = std::ssize(input) / channels - 1;
    const int64_t window = std::max(rates.input, rates.output);
    int64_t tick = position * rates.input - FirstInputFrame(position, rates) * rates.output;

    for (size_t at = 0; at + channels <= output.size(); at += channels, tick += rates.input) {
        const int64_t firstFrame = tick / rates.output;
        const int64_t firstWeight = rates.output - tick % rates.output;
        for (int channel = 0; channel < channels; ++channel) {
            int64_t sum = 0;
            int64_t frame = firstFrame;
            for (int64_t left = window, weight = firstWeight; left > 0; ++frame) {
                if (frame >= lastFrame) weight = left;
                sum += weight * input[static_cast<size_t>(std::min(frame, lastFrame) * channels + channel)];
                left -= weight;
                weight = std::min<int64_t>(left, rates.output);
            }
            output[at + channel] = static_cast<Sample>(FloorDivide(sum + window / 2, window));
        }
    }
}

}  // namespace

int64_t FirstInputFrame(int64_t position, SampleRates rates) {
    return FloorDivide(position * rates.input, rates.output);
}

int64_t InputFramesNeeded(int64_t outputFrames, SampleRates rates) {
    return outputFrames * rates.input / rates.output + kSpareFrames;
}

void Resample(std::span<const int16_t> input, std::span<int16_t> output, int channels, SampleRates rates,
              int64_t position) {
    ResampleFrames<int16_t>(input, output, channels, rates, position, 0);
}

void Resample(std::span<const uint8_t> input, std::span<uint8_t> output, int channels, SampleRates rates,
              int64_t position) {
    ResampleFrames<uint8_t>(input, output, channels, rates, position, 0x80);
}

}  // namespace media
