/*
 * Keeps roughly the last eight seconds of sound that passes through and hands out any stretch of
 * it as 48000 Hz stereo. SoundTapOpen sets the input format and empties the store, SoundTapPut
 * adds blocks at the input rate, and SoundTapTake gathers and resamples them. One lock guards the
 * single shared Tap, as every entry point changes or reads its blocks.
 */
#include "callback/include/sound_tap.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "libs/media/resample.h"
#include "libs/win/sync.h"

namespace {

constexpr int kOutputRate = 48000;
constexpr int64_t kKeptSeconds = 8;

struct Block {
    // Position in frames at the tap's input rate, not at 48000 Hz.
    int64_t first;
    std::vector<int16_t> stereo;  // interleaved pairs
};

struct Tap {
    win::Lock lock;
    bool open = false;
    int rate = kOutputRate;
    int channels = 2;
    std::deque<Block> blocks;
    // Sum of the frames in all blocks; each push, pop and clear must update it, or trimming goes
    // wrong.
    int64_t keptFrames = 0;
};

Tap& TheTap() {
    static Tap tap;
    return tap;
}

// Reads stereo frames [first, first + count) into `out`; answers how many the blocks hold.
int64_t Gather(const Tap& tap, int64_t first, int64_t count, int16_t* out) {
    // Stretches that no block covers stay silent.
    std::memset(out, 0, static_cast<size_t>(count) * 2 * sizeof(int16_t));
    int64_t found = 0;
    for (const Block& block : tap.blocks) {
        const int64_t blockFrames = static_cast<int64_t>(block.stereo.size()) / 2;
        // The overlap of request and block: for frames 100 to 150 and a block from 120 to 220, 30
        // frames land 20 frames into `out`.
        const int64_t from = std::max(first, block.first);
        const int64_t to = std::min(first + count, block.first + blockFrames);
        if (from >= to) continue;
        std::memcpy(out + (from - first) * 2, block.stereo.data() + (from - block.first) * 2,
                    static_cast<size_t>(to - from) * 2 * sizeof(int16_t));
        // Overlapping blocks are counted twice, so this can exceed `count`; SoundTapTake caps its
        // answer.
        found += to - from;
    }
    return found;
}

}  // namespace

void SoundTapOpen(int samplesPerSecond, int channels) {
    Tap& tap = TheTap();
    const win::Guard guard(tap.lock);
    tap.open = samplesPerSecond > 0 && channels > 0;
    // SoundTapTake uses the rate without looking at `open`, so it must stay above zero.
    tap.rate = std::max(samplesPerSecond, 1);
    tap.channels = std::max(channels, 1);
    tap.blocks.clear();
    tap.keptFrames = 0;
}

void SoundTapPut(int64_t firstFrame, const int16_t* samples, int frameCount) {
    Tap& tap = TheTap();
    const win::Guard guard(tap.lock);
    if (!tap.open || !samples || frameCount <= 0) return;
    Block block{firstFrame, std::vector<int16_t>(static_cast<size_t>(frameCount) * 2)};
    for (int frame = 0; frame < frameCount; ++frame) {
        const int16_t* in = samples + static_cast<size_t>(frame) * tap.channels;
        block.stereo[frame * 2] = in[0];
        // Mono is doubled to both sides; beyond two channels only the first two are kept.
        block.stereo[frame * 2 + 1] = in[tap.channels > 1 ? 1 : 0];
    }
    tap.keptFrames += frameCount;
    tap.blocks.push_back(std::move(block));
    // Whole blocks go, oldest first, once the total passes the limit, 352800 frames at 44100 Hz.
    // The newest block stays even if it alone is longer.
    while (tap.keptFrames > kKeptSeconds * tap.rate && tap.blocks.size() > 1) {
        tap.keptFrames -= static_cast<int64_t>(tap.blocks.front().stereo.size()) / 2;
        tap.blocks.pop_front();
    }
}

void SoundTapClose() {
    Tap& tap = TheTap();
    const win::Guard guard(tap.lock);
    tap.open = false;
    tap.blocks.clear();
    tap.keptFrames = 0;
}

int SoundTapTake(int64_t firstFrame48k, int16_t* stereo, int frameCount) {
    if (!stereo || frameCount <= 0) return 0;
    Tap& tap = TheTap();
    const win::Guard guard(tap.lock);
    const media::SampleRates rates{tap.rate, kOutputRate};
    const int64_t first = media::FirstInputFrame(firstFrame48k, rates);
    const int64_t count = media::InputFramesNeeded(frameCount, rates);
    std::vector<int16_t> input(static_cast<size_t>(count) * 2);
    const int64_t found = Gather(tap, first, count, input.data());
    if (found == 0) {
        std::memset(stereo, 0, static_cast<size_t>(frameCount) * 2 * sizeof(int16_t));
        return 0;
    }
    media::Resample(input, {stereo, static_cast<size_t>(frameCount) * 2}, 2, rates, firstFrame48k);
    // Converts the found input frames to output frames: 441 at 44100 Hz count as 480. It is an
    // amount, not a position, since gaps may lie anywhere.
    return static_cast<int>(std::min<int64_t>(frameCount, found * kOutputRate / tap.rate));
}
