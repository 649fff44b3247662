/*
 * Compares byte and sample sequences for tests, either value by value with a tolerance or by a
 * single quality figure. Both Near overloads share one template, whose failure message names the
 * first value that is off.
 */
#include "tests/support/compare.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace test {
namespace {

template <typename Value>
testing::AssertionResult ValuesNear(std::span<const Value> actual, std::span<const Value> expected,
                                    int tolerance) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() << " values, expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        // Bytes and 16-bit samples are promoted to int first, so 3 - 5 is -2 and does not wrap to
        // 254.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            // The unary plus prints a byte as a number, not as a character.
            return testing::AssertionFailure()
                   << "value " << i << " is " << +actual[i] << ", expected " << +expected[i];
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult Near(media::ByteSpan actual, media::ByteSpan expected, int tolerance) {
    return ValuesNear(actual, expected, tolerance);
}

testing::AssertionResult Near(std::span<const int16_t> actual, std::span<const int16_t> expected,
                              int tolerance) {
    return ValuesNear(actual, expected, tolerance);
}

double Psnr(media::ByteSpan actual, media::ByteSpan expected) {
    if (actual.size() != expected.size() || actual.empty()) return 0;
    double squares = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        squares += (actual[i] - expected[i]) * (actual[i] - expected[i]);
    // Equal input divides by zero, which gives infinity. If each byte is off by 1, the result is
    // about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(actual.size()) / squares);
}

double ToneLevel(std::span<const int16_t> samples, int channels, int sampleRate, double frequency) {
    const size_t frames = samples.size() / channels;
    const double step = 2 * std::numbers::pi * frequency / sampleRate;
    std::complex<double> sum;
    for (size_t i = 0; i < frames; ++i)
        sum += std::polar(1.0, step * static_cast<double>(i)) * (samples[i * channels] / 32768.0);
    // A sine of amplitude 0.5 over whole periods sums to 0.25 per frame, hence the factor 2.
    return frames > 0 ? 2 * std::abs(sum) / static_cast<double>(frames) : 0;
}

}  // namespace test
