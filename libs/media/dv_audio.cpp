/*
 * Reads the audio of a DV frame and writes it as interleaved 16-bit stereo. Walk goes over the
 * blocks once, gathering the frame's properties and, for decoding, pointers to the audio data.
 * DecodeAudio divides those pointers into two sets, puts each set's shuffled samples back into
 * time order and mixes them as the sets' codes or the caller's mode demand. A frame with two plain
 * 16-bit channels takes a shorter path that writes straight to the output.
 */
#include "libs/media/dv_audio.h"

#include <array>
#include <vector>

namespace media::dv {
namespace {

enum BlockType { kHeader = 0, kSubcode = 1, kVaux = 2, kAudio = 3, kVideo = 4 };
constexpr size_t kAudioData = 72;
constexpr size_t kAudioBlocksPerSequence = 9;

// Indexed by system (525, then 625) and by sampling code, in the same order as the rates in
// SampleRate. Walk adds the frame's own count: 1580 + 22 = 1602 samples.
constexpr uint32_t kLeastSamples[2][3] = {{1580, 1452, 1053}, {1896, 1742, 1264}};

constexpr size_t kMostBlocksPerSet = 54;

// The first time position that the shuffle puts in each audio block of a set, by 9 x sequence + block.
using FirstPositions = std::array<int, kMostBlocksPerSet>;

// Inverts the shuffle, which maps time position n to a sequence and a block. With 5 sequences and
// 45 positions, n = 4 falls in sequence (1 + 2) % 5 = 3, block 3 + 0 = 3, so entry 30 holds 4.
// Each position lands in a different block; entries past the set's last block stay 0 and are not
// used.
constexpr FirstPositions ShuffleStarts(int sequences, int positions) {
    FirstPositions first{};
    for (int n = 0; n < positions; ++n) {
        const int sequence = (n / 3 + 2 * (n % 3)) % sequences;
        const int block = 3 * (n % 3) + n / (positions / 3);
        first[static_cast<size_t>(9 * sequence + block)] = n;
    }
    return first;
}

struct Geometry {
    int sequences;  // DIF sequences of one set
    int positions;  // N: time positions per round of the shuffle
    FirstPositions first;
    size_t BlocksPerSet() const { return static_cast<size_t>(sequences) * kAudioBlocksPerSequence; }
};

constexpr Geometry kGeometry525{5, 45, ShuffleStarts(5, 45)};
constexpr Geometry kGeometry625{6, 54, ShuffleStarts(6, 54)};

const Geometry& GeometryOf(bool system625) {
    return system625 ? kGeometry625 : kGeometry525;
}

// Where the audio data of a frame's audio blocks lie, in block order; both sets need no more.
struct AudioBlocks {
    // Points into the frame itself, so the frame must outlive the decoding.
    std::array<const uint8_t*, 2 * kMostBlocksPerSet> data{};
    size_t count = 0;
};
using BlockSpan = std::span<const uint8_t* const>;

// Unpacks the bit fields of a five-byte pack whose first byte, 0x50, the caller has checked. A
// pack[2] of 0x21 gives channels 1 and audioMode 1. If a set has several such packs, the last one
// stands.
void ReadAudioSource(const uint8_t* pack, AudioSet& set) {
    set.seen = true;
    set.locked = pack[1] >> 7;
    set.frameSize = pack[1] & 0x3F;
    set.multiStereo = pack[2] >> 7;
    set.channels = (pack[2] >> 5) & 3;
    set.pairBit = (pack[2] >> 4) & 1;
    set.audioMode = pack[2] & 0x0F;
    set.multiLanguage = (pack[3] >> 6) & 1;
    set.emphasis = pack[4] >> 7;
    set.timeConstant = (pack[4] >> 6) & 1;
    set.sampling = (pack[4] >> 3) & 7;
    set.quantization = pack[4] & 7;
}

// Walks the blocks; with `collect`, notes where each audio block's data lies.
FrameInfo Walk(ByteSpan frame, AudioBlocks* collect) {
    FrameInfo info;
    size_t blockCount = frame.size() / kBlockSize;
    // The bound is evaluated anew on each pass, so the header branch can shorten the walk to 1500
    // blocks once it finds a 525-line frame. A partial block at the end is ignored.
    for (size_t b = 0; b < std::min<size_t>(blockCount, 1800); ++b) {
        const uint8_t* block = frame.data() + b * kBlockSize;
        const int type = block[0] >> 5;
        const int sequence = block[1] >> 4;
        if (type == kHeader) {
            info.valid = true;
            info.system625 = (block[3] & 0x80) != 0;
            info.width = 720;
            info.height = info.system625 ? 576 : 480;
            if (!info.system625) blockCount = std::min<size_t>(blockCount, 1500);
        } else if (type == kAudio) {
            // The first half of the sequences belongs to set 0. The split depends on the system,
            // so a header block has to come before the audio blocks.
            const int set = sequence >= (info.system625 ? 6 : 5) ? 1 : 0;
            if (block[3] == 0x50) ReadAudioSource(block + 3, info.sets[set]);
            // The data follow three bytes of block identification and the five-byte pack. The
            // place in this list later selects the block's entry in FirstPositions, so blocks must
            // be noted in file order.
            if (collect && collect->count < collect->data.size()) collect->data[collect->count++] = block + 8;
        }
    }
    for (AudioSet& set : info.sets) {
        set.sampleCount = set.frameSize;
        // An unknown sampling code has no base count and would index past the table.
        if (set.sampling < 3) set.sampleCount += kLeastSamples[info.system625][set.sampling];
    }
    return info;
}

// One set's samples in time order: `first` and `second` of each instant (second is 0 for one channel).
struct SetSamples {
    std::vector<int16_t> first, second;
    bool Decodable() const { return !first.empty(); }
};

// 0x8000 is kept: it marks a lost sample, which the mix replaces.
int16_t Sample16(const uint8_t* bytes) {
    return static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
}

// Sample j of block i belongs to instant first[i] + j * n: with n = 45, block 30 fills instants 4,
// 49, 94 and so on. Places that no block fills stay 0. A set that was not seen, has audioMode 15
// or uses another format comes back empty, which Decodable reports.
SetSamples Unshuffle(BlockSpan blocks, const AudioSet& set, const Geometry& geometry) {
    SetSamples samples;
    if (!set.seen || set.audioMode == 15) return samples;
    const FirstPositions& first = geometry.first;
    const auto n = static_cast<size_t>(geometry.positions);
    if (set.quantization == 0 && set.channels == 0) {
        samples.first.assign(n * 36, 0);
        samples.second.assign(n * 36, 0);
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t j = 0; j < 36; ++j) {
                samples.first[first[i] + j * n] = Sample16(blocks[i] + 2 * j);
            }
        }
    } else if (set.quantization == 2 && set.channels == 0) {
        // The set's words in time order hold two samples of its channel in every five bytes; of each sample
        // the upper 16 bits are kept.
        std::vector<uint8_t> words(n * 36 * 2, 0);
        // Time order has to be restored before the samples are cut out, because a five-byte group
        // spans words from different blocks.
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t j = 0; j < 36; ++j) {
                const size_t t = first[i] + j * n;
                words[2 * t] = blocks[i][2 * j];
                words[2 * t + 1] = blocks[i][2 * j + 1];
            }
        }
        // With n = 45 the 3240 bytes make 648 groups, thus 1296 samples. With n = 54 three bytes
        // are left over and ignored.
        const size_t groups = words.size() / 5;
        samples.first.assign(2 * groups, 0);
        samples.second.assign(2 * groups, 0);
        for (size_t g = 0; g < groups; ++g) {
            samples.first[2 * g] = Sample16(&words[5 * g]);
            samples.first[2 * g + 1] = Sample16(&words[5 * g + 3]);
        }
    } else if (set.quantization == 1 && set.channels <= 1) {
        // Each group holds two codes: the two channels of one instant, or two instants of one channel.
        const bool pairs = set.channels == 1;
        // 24 groups of three bytes per block: with n = 45 that is 1080 instants for a pair of
        // channels, or 2160 for a single one.
        const size_t instants = n * 24 * (pairs ? 1 : 2);
        samples.first.assign(instants, 0);
        samples.second.assign(instants, 0);
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t j = 0; j < 24; ++j) {
                const uint8_t* group = blocks[i] + 3 * j;
                // The third byte holds the low four bits of both codes: bytes 12 34 56 (hex) give
                // 0x125 and 0x346.
                const int16_t a = Expand12Bit(static_cast<uint16_t>(group[0] << 4 | group[2] >> 4));
                const int16_t b = Expand12Bit(static_cast<uint16_t>(group[1] << 4 | (group[2] & 0x0F)));
                const size_t t = first[i] + j * n;
                if (pairs) {
                    samples.first[t] = a;
                    samples.second[t] = b;
                } else {
                    samples.first[2 * t] = a;
                    samples.first[2 * t + 1] = b;
                }
            }
        }
    }
    return samples;
}

struct Stereo {
    int16_t left = 0, right = 0;
};

// Applies what one set's code says it carries.
void Assign(int code, bool isSet0, int16_t first, int16_t second, Stereo& out) {
    switch (code) {
        case 0: out.left = first; return;
        case 1: out.right = first; return;
        case 2:
        case 17: out.left = out.right = first; return;
        case 16:
        case 18:
            out.left = first;
            out.right = second;
            return;
        // Set 1 with this code adds nothing.
        case 22:
            if (isSet0) out.left = out.right = first;
            return;
        default:
            if (isSet0 && ((code >= 256 && code <= 260) || (code >= 272 && code <= 276))) {
                out.left = first;
                out.right = second;
            }
    }
}

// Packs three fields into one number for Assign: multiStereo 1, channels 1 and audioMode 0 give
// 272.
int CodeOf(const AudioSet& set) {
    return set.multiStereo * 256 + set.channels * 16 + set.audioMode;
}

// Left from set 0's 16-bit samples and right from set 1's, straight into the output: each block's samples
// go to their instants, and a lost sample takes the other channel's.
void MixFastStereo(BlockSpan set0, BlockSpan set1, const FrameInfo& info, const Geometry& geometry,
                   std::span<int16_t> output) {
    const size_t frames = output.size() / 2;
    std::fill(output.begin(), output.end(), int16_t{0});
    const auto n = static_cast<size_t>(geometry.positions);
    // A block holds 36 samples and its first instant is below n, so stopping at 36 * n keeps the
    // inner loop within the block's data.
    const size_t end = std::min(frames, 36 * n);
    bool lost = false;
    for (const size_t channel : {0, 1}) {
        // The channel of an unseen set stays at the zeros filled in above.
        if (!info.sets[channel].seen) continue;
        const BlockSpan blocks = channel == 0 ? set0 : set1;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const uint8_t* data = blocks[i];
            for (size_t t = static_cast<size_t>(geometry.first[i]); t < end; t += n) {
                const int16_t sample = Sample16(data);
                lost |= sample == INT16_MIN;
                output[2 * t + channel] = sample;
                data += 2;
            }
        }
    }
    // A second pass is needed because the other channel's sample may not have been written when
    // the loss was met. Without losses it ends at once.
    for (size_t t = 0; lost && t < frames; ++t) {
        int16_t& left = output[2 * t];
        int16_t& right = output[2 * t + 1];
        if (left == INT16_MIN) left = right;
        if (right == INT16_MIN) right = left;
    }
}

// Both sets must hold one 16-bit channel. Beyond that, either set 0 is marked multiStereo with a
// mode up to 4, or set 0 has code 0 (left) and set 1 code 1 (right).
bool FastStereo(const AudioSet& a, const AudioSet& b) {
    const bool both16 = a.quantization == 0 && a.channels == 0 && b.quantization == 0 && b.channels == 0;
    if (!both16 || a.audioMode == 15 || b.audioMode == 15) return false;
    return (a.multiStereo == 1 && a.audioMode <= 4) ||
           (a.multiStereo == 0 && a.audioMode == 0 && b.multiStereo == 0 && b.audioMode == 1);
}

}  // namespace

// Set 0 speaks for the frame; an unknown sampling code gives 0.
uint32_t FrameInfo::SampleRate() const {
    constexpr uint32_t kRates[] = {48000, 44100, 32000};
    return sets[0].sampling < 3 ? kRates[sets[0].sampling] : 0;
}

FrameInfo AnalyzeFrame(ByteSpan frame) {
    return Walk(frame, nullptr);
}

// Expands a 12-bit code in segments whose step doubles as the magnitude grows. Codes from -512 to
// 511 pass unchanged. 0x345 has s = 3 and y = 837, giving (837 - 512) * 4 = 1300; its complement
// 0xCBA has s = 12 and y = -838, giving -325 * 4 - 1 = -1301.
int16_t Expand12Bit(uint16_t code) {
    code &= 0xFFF;
    // The lowest code is treated as its neighbour and becomes -32641. No 12-bit code expands to
    // the 16-bit marker for a lost sample.
    if (code == 0x800) code = 0x801;
    const int s = code >> 8;
    const int y = code >= 0x800 ? code - 4096 : code;
    int value = y;
    if (s >= 2 && s <= 7) {
        value = (y - 256 * (s - 1)) * (1 << (s - 1));
    } else if (s >= 8 && s <= 13) {
        value = (y + 256 * (14 - s) + 1) * (1 << (14 - s)) - 1;
    }
    return static_cast<int16_t>(value);
}

// Returns the count that set 0 announces, even when the output has room for fewer. Mode 1 plays
// set 0, mode 2 set 1, and other modes mix by code.
size_t DecodeAudio(ByteSpan frame, std::span<int16_t> output, int mode) {
    AudioBlocks collected;
    const FrameInfo info = Walk(frame, &collected);
    const Geometry& geometry = GeometryOf(info.system625);
    const BlockSpan all(collected.data.data(), collected.count);
    // Both spans are cut to the blocks really found, so a short frame gives a smaller or empty set
    // rather than reading past the list. Neither exceeds the FirstPositions table.
    const BlockSpan set0 = all.first(std::min(geometry.BlocksPerSet(), all.size()));
    const BlockSpan set1 =
        all.subspan(set0.size(), std::min(geometry.BlocksPerSet(), all.size() - set0.size()));

    const size_t room = output.size() / 2;
    // Instants that set 1 does not reach are silent.
    const size_t announced = std::min<size_t>(info.sets[0].sampleCount, room);
    size_t frames = std::min(info.sets[0].sampleCount, info.sets[1].sampleCount);
    // If set 0 announces 1602 instants and set 1 only 1600, the last two are cleared here, as the
    // mixing stops at 1600.
    if (frames < announced)
        std::fill(output.begin() + 2 * frames, output.begin() + 2 * announced, int16_t{0});
    if (mode == 0 && FastStereo(info.sets[0], info.sets[1])) {
        MixFastStereo(set0, set1, info, geometry, output.first(2 * std::min(frames, room)));
        return info.sets[0].sampleCount;
    }
    const SetSamples a = Unshuffle(set0, info.sets[0], geometry);
    const SetSamples b = Unshuffle(set1, info.sets[1], geometry);
    // Instants beyond the decoded samples read as 0, and so does a set that could not be decoded.
    const auto at = [](const SetSamples& s, size_t t, bool second) -> int16_t {
        const auto& v = second ? s.second : s.first;
        return t < v.size() ? v[t] : 0;
    };
    const auto mixed = [&](const SetSamples& s, size_t t, bool second) -> int16_t {
        const int16_t value = at(s, t, second);
        // Keeps the marker for a lost sample out of the output; it becomes -32767.
        return value == INT16_MIN ? INT16_MIN + 1 : value;
    };
    // At least one instant is written if there is room, even when a set announces none.
    frames = std::min(std::max<size_t>(frames, 1), room);
    for (size_t t = 0; t < frames; ++t) {
        Stereo out;
        if (mode == 1) {
            out = {mixed(a, t, false), mixed(a, t, true)};
        } else if (mode == 2) {
            out = {mixed(b, t, false), mixed(b, t, true)};
        } else {
            // Set 1 goes first so that set 0 wins where both assign the same side.
            if (b.Decodable())
                Assign(CodeOf(info.sets[1]), false, mixed(b, t, false), mixed(b, t, true), out);
            if (a.Decodable()) Assign(CodeOf(info.sets[0]), true, mixed(a, t, false), mixed(a, t, true), out);
        }
        output[2 * t] = out.left;
        output[2 * t + 1] = out.right;
    }
    return info.sets[0].sampleCount;
}

}  // namespace media::dv
