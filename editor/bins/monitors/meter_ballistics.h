// How the bars and peak marks of the level meter rise and fall.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace corvel {

class MeterBallistics {
public:
    using Pair = std::array<float, 2>;  // left, right; 0 to 1 along the bar

    MeterBallistics(int holdSeconds, double decay) : holdMs_(holdSeconds * 1000LL), decay_(decay) {}

    // A bar rises at once and falls by a tenth of the difference.
    void FeedLevels(Pair values);
    // A peak rises at once; both then stay for the hold time before they decay.
    void FeedPeaks(Pair values, std::int64_t nowMs);
    void Reset();

    const Pair& Levels() const { return levels_; }
    const Pair& Peaks() const { return peaks_; }

private:
    std::int64_t holdMs_;
    double decay_;
    Pair levels_ = {};
    Pair peaks_ = {};
    std::optional<std::int64_t> holdStartMs_;
};

}  // namespace corvel
