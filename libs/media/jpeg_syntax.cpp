/*
 * Defines the Huffman and quantiser tables that the encoder both codes with and writes into its
 * pictures. The AC symbol lists are completed at compile time from their short-coded beginnings.
 * Each spec only views these static arrays, and constinit has them ready before any dynamic
 * initialisation.
 */
#include "libs/media/jpeg_syntax.h"

#include <algorithm>

namespace media::jpeg {
namespace {

// Lengths not listed count 0. Each row adds up to the 12 symbols below.
constexpr uint8_t kDcCounts[2][16] = {{0, 1, 5, 1, 1, 1, 1, 1, 1}, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
constexpr uint8_t kDcSymbols[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Each row adds up to 162: 16 runs times 10 sizes, and the two symbols without a value. The final
// count covers the symbols that CompleteAcSymbols fills in.
constexpr uint8_t kAcCounts[2][16] = {{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125},
                                      {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 119}};

// The symbols with 16-bit codes are all those left over, in ascending order.
constexpr std::array<uint8_t, 162> CompleteAcSymbols(std::initializer_list<uint8_t> shortCoded) {
    std::array<uint8_t, 162> symbols{};
    auto next = std::copy(shortCoded.begin(), shortCoded.end(), symbols.begin());
    for (int run = 0; run < 16; ++run) {
        for (int size = 1; size <= 10; ++size) {
            const auto symbol = static_cast<uint8_t>(run << 4 | size);
            // Sizes start at 1, so 0x00 and 0xF0 are never made here and must be in `shortCoded`.
            if (std::count(shortCoded.begin(), shortCoded.end(), symbol) == 0) *next++ = symbol;
        }
    }
    return symbols;
}

constexpr auto kLumaAcSymbols =
    CompleteAcSymbols({0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13,
                       0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42,
                       0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82});
constexpr auto kChromaAcSymbols = CompleteAcSymbols(
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
     0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
     0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1});

}  // namespace

constinit const HuffmanSpec kStandardDc[2] = {{kDcCounts[0], kDcSymbols}, {kDcCounts[1], kDcSymbols}};
constinit const HuffmanSpec kStandardAc[2] = {{kAcCounts[0], kLumaAcSymbols},
                                              {kAcCounts[1], kChromaAcSymbols}};

// Being in zigzag order, the entries pair by index with the coefficients that BlockTransform puts
// out.
const uint8_t kStandardQuant[2][kBlockSize] = {
    {16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
     35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
     80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99},
    {17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}};

}  // namespace media::jpeg
