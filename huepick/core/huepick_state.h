// The picker's state as it is kept between runs: 124 bytes, little-endian, the same in both word sizes.
#pragma once

#include <array>
#include <cstdint>

#include "libs/media/bytes.h"

namespace huepick {

constexpr size_t kStateBytes = 124;
constexpr int kSavedColorCount = 24;
constexpr uint32_t kEmptySwatch = 0x00818080;
constexpr int kSmallestEyedrop = 3;
constexpr int kLargestEyedrop = 99;

struct HuepickState {
    uint32_t version = 1;
    int32_t savedSelection = 0;
    std::array<uint32_t, kSavedColorCount> savedColors = MakeEmptySwatches();
    uint32_t pickerModel = 2;
    uint32_t pickerAxis = 2;
    uint8_t pickerUpdate = 1;
    uint32_t controlsModel = 0;
    // 0: not chosen yet.
    uint32_t eyedropSize = 0;

    static constexpr std::array<uint32_t, kSavedColorCount> MakeEmptySwatches() {
        std::array<uint32_t, kSavedColorCount> colors{};
        colors.fill(kEmptySwatch);
        return colors;
    }
};

using StateBytes = std::array<uint8_t, kStateBytes>;

StateBytes EncodeState(const HuepickState& state);
// Fields out of their range take their defaults, so that a damaged file indexes nothing it should not.
HuepickState DecodeState(const StateBytes& bytes);

}  // namespace huepick
