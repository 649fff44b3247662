/*
 * Measures how far and how fast the position moved since the last call and turns that into a
 * stretch of sound and a rendering rate. Every move is recorded first, even one that gives no
 * sound, so the next is measured from the latest position.
 */
#include "editor/bins/monitors/scrub_speed.h"

#include <algorithm>
#include <cstdlib>

namespace corvel {
namespace {

constexpr int kPauseMs = 500;
constexpr int kLongestJumpMs = 2000;
constexpr int kSlowestFactor = 8;
constexpr int kFastestFactor = 30;

}  // namespace

std::optional<ScrubSnippet> ScrubSpeed::Advance(const Move& move) {
    std::int64_t elapsedMs = move.nowMs - lastTimeMs_;
    int previousMs = lastPositionMs_ - move.zoneStartMs;
    lastTimeMs_ = move.nowMs;
    lastPositionMs_ = move.positionMs + move.zoneStartMs;
    if (elapsedMs <= 0) return std::nullopt;

    const bool afterPause = elapsedMs > kPauseMs;
    if (afterPause) {
        previousMs = move.positionMs + move.frameMs;
        elapsedMs = move.frameMs;
    }
    const int distanceMs = std::abs(move.positionMs - previousMs);
    if (distanceMs == 0 || distanceMs > kLongestJumpMs) return std::nullopt;
    if (elapsedMs > distanceMs * kSlowestFactor || elapsedMs * kFastestFactor < distanceMs)
        return std::nullopt;

    // At 48000, 80 ms crossed in 40 ms gives 24000. The checks above have already ruled out a
    // distance of zero.
    const int rate = static_cast<int>(move.samplesPerSecond * elapsedMs / distanceMs);
    rates_ = {afterPause || rates_[1] == 0 ? rate : rates_[1], rate};

    if (move.blip)
        return ScrubSnippet{move.positionMs, move.positionMs + move.frameMs, move.samplesPerSecond};
    return ScrubSnippet{std::min(previousMs, move.positionMs), std::max(previousMs, move.positionMs),
                        (rates_[0] + rates_[1]) / 2};
}

}  // namespace corvel
