// Reducing sound to the two 8-bit envelopes from which waveforms are drawn.
#pragma once

#include <cstdint>
#include <span>

namespace corvel {

inline constexpr int kEnvelopeRate = 2205;  // envelope samples a second
inline constexpr std::uint8_t kEnvelopeSilence = 128;

// The bytes of one envelope: a byte for each channel and envelope sample, and some slack.
std::size_t EnvelopeSize(int lengthMs, int channels);

// Fills `lowest` and `highest`, which have the same size, with the extremes of the interleaved samples
// around each envelope sample.
void ResampleToWaveform(std::span<const std::int16_t> samples, int sampleRate, int channels,
                        std::span<std::uint8_t> lowest, std::span<std::uint8_t> highest);

}  // namespace corvel
