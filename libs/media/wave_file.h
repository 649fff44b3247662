// RIFF WAVE files of 8- or 16-bit PCM.
#pragma once

#include <variant>

#include "libs/media/bytes.h"

namespace media {

struct PcmLayout {
    int samplesPerSecond = 0;
    int channels = 0;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * (bitsPerSample / 8); }
    // Whether a WAVE header can say it, and we can play it.
    bool IsValid() const;

    // The most channels that a source may bring to the mix: 7.1 sound.
    static constexpr int kMostChannels = 8;

    bool operator==(const PcmLayout&) const = default;
};

// The byte that silence is made of in PCM of this depth: 8-bit samples are unsigned.
constexpr uint8_t PcmSilenceByte(int bitsPerSample) {
    return bitsPerSample == 8 ? 0x80 : 0;
}

struct WaveFile {
    PcmLayout layout;
    uint64_t dataPosition = 0;
    int frameCount = 0;
};

enum class WaveError {
    Damaged,
    NotPlainPcm,
    Compressed,      // it claims more frames than its data has room for
    Misaligned,      // its block alignment does not fit its channels and bits
    TooManyChannels  // more than can be mixed
};

std::variant<WaveFile, WaveError> ParseWaveFile(const ByteSource& file);

inline constexpr uint32_t kWaveHeaderSize = 44;
inline constexpr uint32_t kMostWaveDataBytes = UINT32_MAX - kWaveHeaderSize;

// What precedes the samples. An odd number of bytes is followed by one of padding.
Bytes WaveHeader(const PcmLayout& layout, uint32_t dataBytes);

}  // namespace media
