// The sound inside DV frames: AAUX packs, the shuffled audio blocks and the 12-bit non-linear samples.
#pragma once

#include <span>

#include "libs/media/bytes.h"

namespace media::dv {

inline constexpr size_t kBlockSize = 80;
inline constexpr size_t kFrameSize525 = 120'000;
inline constexpr size_t kFrameSize625 = 144'000;
// The most sample frames that one frame's packs can announce: 1896 + an AF_SIZE of 63.
inline constexpr size_t kMostSampleFrames = 1959;

// What the AAUX source pack says of one audio block set.
struct AudioSet {
    bool seen = false;
    uint8_t locked = 0, frameSize = 0;  // AF_SIZE
    uint8_t multiStereo = 0;            // SM
    uint8_t channels = 0;               // CHN: 0 one channel in the set, 1 two
    uint8_t pairBit = 0, audioMode = 0, multiLanguage = 0, emphasis = 0, timeConstant = 0;
    uint8_t sampling = 0;      // SMP: 0 48 kHz, 1 44.1 kHz, 2 32 kHz
    uint8_t quantization = 0;  // QU: 0 16-bit, 1 12-bit, 2 20-bit
    uint32_t sampleCount = 0;
};

struct FrameInfo {
    bool valid = false;  // a header block was seen
    bool system625 = false;
    int width = 0, height = 0;
    AudioSet sets[2];

    // Of set 0, which carries the first two channels.
    uint32_t SampleRate() const;
};

FrameInfo AnalyzeFrame(ByteSpan frame);

// A 12-bit code as the signed 16-bit sample it stands for.
int16_t Expand12Bit(uint16_t code);

// Decodes one frame's audio as interleaved 16-bit stereo into `output`, whose size limits what is written.
// `mode` 0 follows the packs, 1 takes both channels from set 0 and 2 from set 1. Answers the sample frames
// of set 0 (which may exceed what `output` held).
size_t DecodeAudio(ByteSpan frame, std::span<int16_t> output, int mode = 0);

}  // namespace media::dv
