// Full-range RGB to ITU-R BT.601 video-range Y'CbCr, as tables of 16.16 fixed point.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

using CcirTable = std::array<int32_t, 256>;

constexpr CcirTable MakeCcirTable(double atFullScale, double bias = 0) {
    CcirTable table{};
    for (int value = 0; value < 256; ++value) {
        table[value] = static_cast<int32_t>((atFullScale * value / 255 + bias) * 65536);
    }
    return table;
}

// The blue tables hold the half that makes the shifted sum round to nearest.
inline constexpr CcirTable ccir_RtoYtable = MakeCcirTable(65.481);
inline constexpr CcirTable ccir_GtoYtable = MakeCcirTable(128.553);
inline constexpr CcirTable ccir_BtoYtable = MakeCcirTable(24.966, 0.5);
inline constexpr CcirTable ccir_RtoUtable = MakeCcirTable(-37.797);
inline constexpr CcirTable ccir_GtoUtable = MakeCcirTable(-74.203);
inline constexpr CcirTable ccir_BtoUtable = MakeCcirTable(112.0, 0.5);
inline constexpr CcirTable ccir_RtoVtable = MakeCcirTable(112.0);
inline constexpr CcirTable ccir_GtoVtable = MakeCcirTable(-93.786);
inline constexpr CcirTable ccir_BtoVtable = MakeCcirTable(-18.214, 0.5);

// Y, U and V.
constexpr std::array<int, 3> CcirFromRgb(uint8_t r, uint8_t g, uint8_t b) {
    return {std::clamp(((ccir_RtoYtable[r] + ccir_GtoYtable[g] + ccir_BtoYtable[b]) >> 16) + 16, 16, 235),
            std::clamp(((ccir_RtoUtable[r] + ccir_GtoUtable[g] + ccir_BtoUtable[b]) >> 16) + 128, 16, 240),
            std::clamp(((ccir_RtoVtable[r] + ccir_GtoVtable[g] + ccir_BtoVtable[b]) >> 16) + 128, 16, 240)};
}
