/*
 * Keeps a level and a peak for two channels, where each fed value either lifts the stored one at
 * once or pulls it down by a share of the gap.
 */
#include "editor/bins/monitors/meter_ballistics.h"

#include <algorithm>

namespace corvel {
namespace {

constexpr double kBarFall = 0.1;

// Also turns "not a number" into silence.
float OnBar(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0;
}

// From 0.8 toward 0.3 with a share of 0.1 gives 0.75, so steps shrink as the gap closes.
float Fall(float from, float toward, double share) {
    return OnBar(static_cast<float>(from - (from - toward) * share));
}

}  // namespace

void MeterBallistics::FeedLevels(Pair values) {
    for (const int channel : {0, 1}) {
        const float value = OnBar(values[channel]);
        float& level = levels_[channel];
        level = value > level ? value : Fall(level, value, kBarFall);
    }
}

void MeterBallistics::FeedPeaks(Pair values, std::int64_t nowMs) {
    for (const int channel : {1, 0}) {
        // One hold serves both channels, and a higher peak during it does not extend it.
        if (holdStartMs_ && nowMs - *holdStartMs_ >= holdMs_) holdStartMs_.reset();
        const float value = OnBar(values[channel]);
        float& peak = peaks_[channel];
        if (value > peak) {
            peak = value;
            if (!holdStartMs_) holdStartMs_ = nowMs;
        } else if (!holdStartMs_) {
            peak = Fall(peak, value, decay_);
        }
    }
}

void MeterBallistics::Reset() {
    levels_ = peaks_ = {};
    holdStartMs_.reset();
}

}  // namespace corvel
