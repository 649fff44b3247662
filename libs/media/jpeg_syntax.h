// What the JPEG encoder and decoder share: markers, the tables of ITU-T T.81 annex K, and the transform.
#pragma once

#include <array>
#include <cstdint>
#include <emmintrin.h>
#include <span>
#include <utility>

#include "libs/media/jpeg.h"

namespace media::jpeg {

enum Marker : uint8_t {
    kBaselineFrame = 0xC0,
    kExtendedFrame = 0xC1,
    kHuffmanTables = 0xC4,
    kFirstRestart = 0xD0,
    kLastRestart = 0xD7,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kQuantTables = 0xDB,
    kRestartInterval = 0xDD,
    kApp0 = 0xE0,
    kApp1 = 0xE1,
    kMarkerPrefix = 0xFF,
};

constexpr int kBlockSize = 64;
constexpr uint8_t kEndOfBlock = 0x00;
constexpr uint8_t kSixteenZeros = 0xF0;

// Offsets in the payloads of the field records.
constexpr size_t kAvi1Polarity = 4;
constexpr size_t kAvi1FieldSize = 6;
constexpr size_t kMjpgTag = 4;
constexpr size_t kMjpgFieldSize = 8;
constexpr size_t kMjpgNextField = 16;

struct HuffmanSpec {
    std::span<const uint8_t> counts;  // codes of each length from 1 to 16
    std::span<const uint8_t> symbols;
};
// Index 0 is for luma, 1 for chroma.
extern const HuffmanSpec kStandardDc[2];
extern const HuffmanSpec kStandardAc[2];
extern const uint8_t kStandardQuant[2][kBlockSize];  // zigzag order

// Where each coefficient of the zigzag order lies in a Block, whose coefficients are transposed.
constexpr std::array<uint8_t, kBlockSize> kZigzag = [] {
    std::array<uint8_t, kBlockSize> places{};
    size_t next = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        for (int step = 0; step <= diagonal; ++step) {
            const int row = diagonal % 2 ? step : diagonal - step;
            const int column = diagonal - row;
            if (row < 8 && column < 8) places[next++] = static_cast<uint8_t>(column * 8 + row);
        }
    }
    return places;
}();

// The factor that the Arai-Agui-Nakajima transform leaves on a coefficient of a Block.
constexpr float TransformScale(int place) {
    constexpr float kScales[] = {1, 1.387039845f, 1.306562965f, 1.175875602f,
                                 1, 0.785694958f, 0.541196100f, 0.275899379f};
    return kScales[place / 8] * kScales[place % 8];
}

// How a video-range channel maps to JPEG's: (sample - centre) * gain is the level-shifted full-range value.
struct ChannelRange {
    float centre, gain;
    uint8_t lowest, highest;
};
constexpr ChannelRange kRanges[2] = {{16 + 128 * 219.0f / 255, 255.0f / 219, 16, 235},
                                     {128, 255.0f / 224, 16, 240}};

// Eight rows, as a left and a right half.
struct Block {
    __m128 left[8], right[8];

    void Transpose() {
        _MM_TRANSPOSE4_PS(left[0], left[1], left[2], left[3]);
        _MM_TRANSPOSE4_PS(left[4], left[5], left[6], left[7]);
        _MM_TRANSPOSE4_PS(right[0], right[1], right[2], right[3]);
        _MM_TRANSPOSE4_PS(right[4], right[5], right[6], right[7]);
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) std::swap(left[4 + i], right[i]);
    }
};

// The rows of a frame that a selection stands for: `count` rows from `first`, `step` apart.
struct RowRange {
    int first, step, count;
};
constexpr RowRange SelectRows(JpegRows rows, int height) {
    if (rows == JpegRows::All) return {0, 1, height};
    return rows == JpegRows::TopField ? RowRange{0, 2, (height + 1) / 2} : RowRange{1, 2, height / 2};
}

}  // namespace media::jpeg
