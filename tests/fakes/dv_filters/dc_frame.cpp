#include "tests/fakes/dv_filters/dc_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fakes {
namespace {

constexpr int kDifBytes = 80, kBlocksPerSequence = 150, kWidth = 720;
// The first byte of a DIF block's ID: its section type over the reserved bit and the arbitrary bits.
constexpr uint8_t kHeader = 0x1F, kSubcode = 0x3F, kVaux = 0x56, kAudio = 0x76, kVideo = 0x96;
// Bytes of a macroblock's luminance and colour-difference blocks.
constexpr int kLumaBlockBytes = 14, kChromaBlockBytes = 10;

// Planes at the frame's size, sampled from the picture: Y at full size, Cb and Cr at half the width.
struct Planes {
    int height;
    std::vector<uint8_t> y, cb, cr;

    int Luma(int x, int y0) const { return y[size_t(y0) * kWidth + x]; }
    int Cb(int x, int y0) const { return cb[size_t(y0) * (kWidth / 2) + x]; }
    int Cr(int x, int y0) const { return cr[size_t(y0) * (kWidth / 2) + x]; }
};

Planes Sample(const uint8_t* pixels, int width, int height, bool uyvy, int frameHeight) {
    Planes planes{frameHeight, std::vector<uint8_t>(size_t(kWidth) * frameHeight),
                  std::vector<uint8_t>(size_t(kWidth / 2) * frameHeight),
                  std::vector<uint8_t>(size_t(kWidth / 2) * frameHeight)};
    const int lumaAt = uyvy ? 1 : 0, cbAt = uyvy ? 0 : 1, crAt = uyvy ? 2 : 3;
    const size_t stride = size_t(width) * 2;
    for (int row = 0; row < frameHeight; ++row) {
        const uint8_t* line = pixels + size_t(row) * height / frameHeight * stride;
        for (int x = 0; x < kWidth; ++x) {
            const size_t pair = size_t(x) * width / kWidth / 2 * 4;
            const size_t pixel = size_t(x) * width / kWidth % 2;
            planes.y[size_t(row) * kWidth + x] = line[pair + lumaAt + pixel * 2];
            if (x % 2 == 0) {
                planes.cb[size_t(row) * (kWidth / 2) + x / 2] = line[pair + cbAt];
                planes.cr[size_t(row) * (kWidth / 2) + x / 2] = line[pair + crAt];
            }
        }
    }
    return planes;
}

// The DC coefficient of a block of mean `mean`: eight times the mean less 128, stored a quarter of it.
int DcOf(double mean) {
    return std::clamp(static_cast<int>(std::lround(2 * (mean - 128))), -256, 255);
}

// DC, 8-8 DCT mode, class 0, then straight to the end of the block.
void PutBlock(uint8_t* at, int dc) {
    const unsigned bits = (unsigned(dc) & 0x1FF) << 7 | 0x6;
    at[0] = static_cast<uint8_t>(bits >> 8);
    at[1] = static_cast<uint8_t>(bits);
}

template <typename Value>
double Mean(int x0, int y0, int width, int height, Value value) {
    double sum = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) sum += value(x, y);
    return sum / (width * height);
}

struct Macroblock {
    int luma[4], cr, cb;
};

// PAL's 4:2:0 macroblock of 16 x 16 pixels at (x, y): four luminance blocks, left to right and top to
// bottom, and one block of each colour difference over the whole.
Macroblock PalMacroblock(const Planes& planes, int x, int y) {
    Macroblock block{};
    for (int i = 0; i < 4; ++i)
        block.luma[i] = DcOf(
            Mean(x + i % 2 * 8, y + i / 2 * 8, 8, 8, [&](int px, int py) { return planes.Luma(px, py); }));
    block.cr = DcOf(Mean(x / 2, y, 8, 16, [&](int px, int py) { return planes.Cr(px, py); }));
    block.cb = DcOf(Mean(x / 2, y, 8, 16, [&](int px, int py) { return planes.Cb(px, py); }));
    return block;
}

// Where the n-th video block of a PAL DIF sequence lies: the five super blocks of a sequence are taken in
// turn, each from its own column and row, and within a super block of 9 x 3 macroblocks the macroblocks
// run down and up the columns in turn.
void PalPosition(int sequence, int n, int* x, int* y) {
    static constexpr int kColumn[5] = {2, 1, 3, 0, 4};
    static constexpr int kRowOffset[5] = {2, 6, 8, 0, 4};
    const int superBlock = n % 5, slot = n / 5;
    const int column = slot / 3, down = slot % 3;
    const int row = (sequence + kRowOffset[superBlock]) % 12;
    *x = (kColumn[superBlock] * 9 + column) * 16;
    *y = (row * 3 + (column % 2 == 0 ? down : 2 - down)) * 16;
}

void PutId(uint8_t* block, uint8_t section, int sequence, int number) {
    block[0] = section;
    block[1] = static_cast<uint8_t>(sequence << 4 | 0x07);
    block[2] = static_cast<uint8_t>(number);
}

uint8_t Bcd(int value) {
    return static_cast<uint8_t>(value / 10 << 4 | value % 10);
}

}  // namespace

std::vector<uint8_t> EncodeDcFrame(const uint8_t* pixels, int width, int height, bool uyvy, bool pal,
                                   int frameNumber) {
    const int sequences = pal ? 12 : 10, frameHeight = pal ? 576 : 480;
    std::vector<uint8_t> frame(size_t(sequences) * kBlocksPerSequence * kDifBytes, 0xFF);
    const Planes planes = Sample(pixels, width, std::abs(height), uyvy, frameHeight);
    Macroblock flat{};
    if (!pal) {
        const int luma =
            DcOf(Mean(0, 0, kWidth, frameHeight, [&](int x, int y) { return planes.Luma(x, y); }));
        flat = {{luma, luma, luma, luma},
                DcOf(Mean(0, 0, kWidth / 2, frameHeight, [&](int x, int y) { return planes.Cr(x, y); })),
                DcOf(Mean(0, 0, kWidth / 2, frameHeight, [&](int x, int y) { return planes.Cb(x, y); }))};
    }
    for (int sequence = 0; sequence < sequences; ++sequence) {
        uint8_t* blocks = frame.data() + size_t(sequence) * kBlocksPerSequence * kDifBytes;
        uint8_t* header = blocks;
        PutId(header, kHeader, sequence, 0);
        header[3] = pal ? 0xBF : 0x3F;                     // the 625/50 flag
        std::fill(header + 4, header + 8, uint8_t{0x78});  // application IDs 0, every area valid
        for (int i = 0; i < 2; ++i) PutId(blocks + (1 + i) * kDifBytes, kSubcode, sequence, i);
        // The time code pack in the first sync block of the subcode.
        const int rate = pal ? 25 : 30, seconds = frameNumber / rate;
        const uint8_t timecode[5] = {0x13, Bcd(frameNumber % rate), Bcd(seconds % 60), Bcd(seconds / 60 % 60),
                                     Bcd(seconds / 3600 % 24)};
        std::memcpy(blocks + kDifBytes + 6, timecode, 5);
        for (int i = 0; i < 3; ++i) PutId(blocks + (3 + i) * kDifBytes, kVaux, sequence, i);
        // The video source pack (system 0, 50 or 60 fields) and the video source control pack (4:3).
        uint8_t* packs = blocks + 5 * kDifBytes + 3 + 9 * 5;
        const uint8_t source[5] = {0x60, 0xFF, 0xFF, static_cast<uint8_t>(pal ? 0x20 : 0x00), 0xFF};
        const uint8_t control[5] = {0x61, 0x3F, 0xC8, 0xFC, 0xFF};
        std::memcpy(packs, source, 5);
        std::memcpy(packs + 5, control, 5);
        for (int group = 0; group < 9; ++group) {
            uint8_t* audio = blocks + (6 + group * 16) * kDifBytes;
            PutId(audio, kAudio, sequence, group);
            std::memset(audio + 8, 0, kDifBytes - 8);
            for (int i = 0; i < 15; ++i) {
                const int n = group * 15 + i;
                uint8_t* video = audio + (1 + i) * kDifBytes;
                PutId(video, kVideo, sequence, n);
                std::memset(video + 3, 0, kDifBytes - 3);
                Macroblock macroblock = flat;
                if (pal) {
                    int x = 0, y = 0;
                    PalPosition(sequence, n, &x, &y);
                    macroblock = PalMacroblock(planes, x, y);
                }
                uint8_t* at = video + 4;
                for (const int dc : macroblock.luma) PutBlock(at, dc), at += kLumaBlockBytes;
                PutBlock(at, macroblock.cr);
                PutBlock(at + kChromaBlockBytes, macroblock.cb);
            }
        }
    }
    return frame;
}

}  // namespace fakes
