// Sample-rate conversion of interleaved PCM that keeps no state: every output frame depends only on its
// absolute position, so blocks may be converted in any order, on any thread, and still join without a seam.
#pragma once

#include <cstdint>
#include <span>

namespace media {

// Both positive. Only their ratio matters, so frame counts serve as well as frames per second.
struct SampleRates {
    int input = 1;
    int output = 1;
};

// The input frame at which a block that begins at output frame `position` starts to read. Callers must
// fetch from exactly here: floating-point arithmetic can come out one frame lower, which clicks.
int64_t FirstInputFrame(int64_t position, SampleRates rates);

// Enough input frames for `outputFrames` at any position: their duration, rounded down, and three spare.
int64_t InputFramesNeeded(int64_t outputFrames, SampleRates rates);

// Fills `output` with the frames from `position` on; `input` begins at FirstInputFrame(position). Raising
// the rate interpolates between neighbours, lowering it averages over each output frame's span. Input that
// ends too early is continued with its last frame, no input with silence.
void Resample(std::span<const int16_t> input, std::span<int16_t> output, int channels, SampleRates rates,
              int64_t position = 0);
// The same for unsigned 8-bit samples.
void Resample(std::span<const uint8_t> input, std::span<uint8_t> output, int channels, SampleRates rates,
              int64_t position = 0);

}  // namespace media
