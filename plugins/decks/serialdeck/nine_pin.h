// Blocks of the 9-pin deck protocol: CMD1, CMD2, as many data bytes as CMD1's low nibble says, and a
// checksum, the sum of the bytes before it. Replies have the same form. Nothing here touches the line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ninepin {

using Block = std::vector<uint8_t>;

inline constexpr size_t kLongestBlock = 3 + 15;

uint8_t Checksum(std::span<const uint8_t> bytes);
// The length of the block that starts with `cmd1`.
constexpr size_t BlockLength(uint8_t cmd1) {
    return 3 + (cmd1 & 0x0F);
}
// With the count and checksum filled in.
Block MakeBlock(uint8_t group, uint8_t cmd2, std::initializer_list<uint8_t> data = {});

namespace Blocks {
Block Stop();
Block Play();
Block StandbyOff();
Block Eject();
Block FastForward();
Block Rewind();
Block EditOff();
Block EditOn();
Block JogForward(uint8_t speed);
Block JogReverse(uint8_t speed);
Block CueUp(std::span<const uint8_t, 4> timecode);
Block EditPreset(uint8_t tracks);
Block TimerModeSelect(uint8_t mode);
Block CurrentTimeSense(uint8_t source);
}  // namespace Blocks

// Speeds of the jog commands.
namespace Speed {
inline constexpr uint8_t kStill = 0x00;
inline constexpr uint8_t kTenth = 0x20;
inline constexpr uint8_t kThird = 0x30;
inline constexpr uint8_t kNormal = 0x40;
inline constexpr uint8_t kTriple = 0x4F;
inline constexpr uint8_t kTenfold = 0x60;
}  // namespace Speed

// Track bits of the edit preset.
namespace Track {
inline constexpr uint8_t kAlways = 0x40;
inline constexpr uint8_t kVideo = 0x10;
inline constexpr uint8_t kAudio1 = 0x01;
inline constexpr uint8_t kAudio2 = 0x02;
}  // namespace Track

// The jog block that a shuttle index stands for with a model of `speedCount` (3, 5, 7, 9 or 11) speeds,
// slowest reverse first; nothing for any other count or index.
std::optional<Block> ShuttleBlock(int speedCount, int index);

enum class ReplyKind { Ack, Nak, TimeData, Other };

ReplyKind KindOf(std::span<const uint8_t> reply);

// Splits what the line delivers into whole blocks, whatever the reads cut it into.
class Framer {
public:
    void Add(std::span<const uint8_t> bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }
    // The next whole block, if one has come.
    std::optional<Block> Next();
    void Clear() { pending_.clear(); }
    bool Empty() const { return pending_.empty(); }

private:
    std::vector<uint8_t> pending_;
};

// The four bytes of timecode on the wire, frames first, as two BCD digits each; bit 6 of the frames byte
// marks drop-frame counting. Hours wrap at 100.
struct WireTimecode {
    uint8_t bytes[4] = {};
    uint32_t Packed() const;  // frames in the lowest byte
};

// At a whole rate of `rate`; drop-frame counting only at 30. `frame` is not negative.
WireTimecode TimecodeOfFrame(int frame, int rate, bool dropFrame);

}  // namespace ninepin
