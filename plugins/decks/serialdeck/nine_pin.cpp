/*
 * Builds the command blocks that go to the deck and interprets the bytes that come back. The named
 * builders all go through MakeBlock, which derives the count and checksum, so no caller computes
 * either. On the way in, Framer cuts the byte stream into blocks, which KindOf can then classify.
 * Only Framer keeps state; the rest are pure functions of their arguments.
 */
#include "plugins/decks/serialdeck/nine_pin.h"

#include <array>
#include <numeric>

#include "libs/media/timecode.h"

namespace ninepin {
namespace {

// The low nibble announces four data bytes, so such a reply is 7 bytes long.
constexpr uint8_t kTimeData = 0x74;

// Keeps the two lowest decimal digits: 29 becomes 0x29, and 100 becomes 0x00.
uint8_t Bcd(int value) {
    return static_cast<uint8_t>(value / 10 % 10 * 16 + value % 10);
}

}  // namespace

// The sum is cut to its low eight bits.
uint8_t Checksum(std::span<const uint8_t> bytes) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The size is or-ed into the group byte, so the group's low nibble must be 0 and there can be at
// most 15 data bytes. JogForward(0x40) becomes 21 11 40 72 in hex, where 72 is the sum of the
// first three.
Block MakeBlock(uint8_t group, uint8_t cmd2, std::initializer_list<uint8_t> data) {
    Block block;
    block.reserve(3 + data.size());
    block.push_back(static_cast<uint8_t>(group | data.size()));
    block.push_back(cmd2);
    for (const uint8_t byte : data) block.push_back(byte);
    block.push_back(Checksum(block));
    return block;
}

namespace Blocks {
Block Stop() {
    return MakeBlock(0x20, 0x00);
}
Block Play() {
    return MakeBlock(0x20, 0x01);
}
Block StandbyOff() {
    return MakeBlock(0x20, 0x04);
}
Block Eject() {
    return MakeBlock(0x20, 0x0F);
}
Block FastForward() {
    return MakeBlock(0x20, 0x10);
}
Block Rewind() {
    return MakeBlock(0x20, 0x20);
}
Block EditOff() {
    return MakeBlock(0x20, 0x64);
}
Block EditOn() {
    return MakeBlock(0x20, 0x65);
}
Block JogForward(uint8_t speed) {
    return MakeBlock(0x20, 0x11, {speed});
}
Block JogReverse(uint8_t speed) {
    return MakeBlock(0x20, 0x21, {speed});
}
Block CueUp(std::span<const uint8_t, 4> t) {
    return MakeBlock(0x20, 0x31, {t[0], t[1], t[2], t[3]});
}
Block EditPreset(uint8_t tracks) {
    return MakeBlock(0x40, 0x30, {tracks});
}
Block TimerModeSelect(uint8_t mode) {
    return MakeBlock(0x40, 0x36, {mode});
}
Block CurrentTimeSense(uint8_t source) {
    return MakeBlock(0x60, 0x0C, {source});
}
}  // namespace Blocks

std::optional<Block> ShuttleBlock(int speedCount, int index) {
    // The eleven speeds; a model with fewer takes those around the middle.
    constexpr std::array<int8_t, 11> kSpeeds{-0x60, -0x4F, -0x40, -0x30, -0x20, 0,
                                             0x20,  0x30,  0x40,  0x4F,  0x60};
    // Only odd counts have a middle entry that can be the still speed.
    if (speedCount < 3 || speedCount > 11 || speedCount % 2 == 0) return std::nullopt;
    if (index < 0 || index >= speedCount) return std::nullopt;
    // With 5 speeds the offset is 3, so index 0 gives -0x30, index 2 gives 0 and index 4 gives
    // 0x30.
    const int speed = kSpeeds[(11 - speedCount) / 2 + index];
    return speed < 0 ? Blocks::JogReverse(static_cast<uint8_t>(-speed))
                     : Blocks::JogForward(static_cast<uint8_t>(speed));
}

ReplyKind KindOf(std::span<const uint8_t> reply) {
    if (reply.size() < 2) return ReplyKind::Other;
    if (reply[0] == 0x10 && reply[1] == 0x01) return ReplyKind::Ack;
    if (reply[0] == 0x11 && reply[1] == 0x12) return ReplyKind::Nak;
    if (reply[0] == kTimeData && reply.size() == BlockLength(kTimeData)) return ReplyKind::TimeData;
    return ReplyKind::Other;
}

std::optional<Block> Framer::Next() {
    // The first pending byte is taken as CMD1 and fixes how many bytes to wait for. An incomplete
    // block stays pending until Add brings its rest.
    if (pending_.empty() || pending_.size() < BlockLength(pending_[0])) return std::nullopt;
    const auto end = pending_.begin() + static_cast<ptrdiff_t>(BlockLength(pending_[0]));
    Block block(pending_.begin(), end);
    pending_.erase(pending_.begin(), end);
    return block;
}

uint32_t WireTimecode::Packed() const {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

WireTimecode TimecodeOfFrame(int frame, int rate, bool dropFrame) {
    const bool drop = dropFrame && rate == 30;
    const media::Timecode code = media::FrameToTimecode(frame, rate, drop);
    // A frame number of at most 29 needs only bits 0 to 5 in BCD, which leaves bit 6 free for the
    // mark: 0x29 becomes 0x69.
    return {{static_cast<uint8_t>(Bcd(code.frames) | (dropFrame ? 0x40 : 0)), Bcd(code.seconds),
             Bcd(code.minutes), Bcd(code.hours)}};
}

}  // namespace ninepin
