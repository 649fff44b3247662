// An item's parameter graphs as the editor hands them to playback devices and effects. Little-endian:
//   u32 flags, u32 record count, the records, one zero byte
//   record: u32 point count, u32 flag, then for each point i32 position in ms and f32 value
// A record's points are node, control, control, node, control, control, node ...: cubic Bezier segments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace media {

// In the buffer's flags: the item's mask is inverted.
inline constexpr uint32_t kGraphsInverted = 0x10000;

// The records of a video item: opacity from 0 to 1, then the percentages of the picture that the crop keeps.
inline constexpr int kOpacityRecord = 0;
inline constexpr int kKeptWidthRecord = 1;
inline constexpr int kKeptHeightRecord = 2;
// The records of an audio item: two linear gain factors, then values from 0 to 1.
inline constexpr int kLeftGainRecord = 0;
inline constexpr int kRightGainRecord = 1;
inline constexpr int kLeftPanRecord = 2;
inline constexpr int kRightPanRecord = 3;

struct GraphPoint {
    int32_t positionMs = 0;  // on the source's time axis
    float value = 0;

    bool operator==(const GraphPoint&) const = default;
};

struct GraphRecord {
    uint32_t flag = 0;  // nonzero: the user keeps the graph level
    std::vector<GraphPoint> points;

    // Level before the first node and after the last; 0 without points.
    float ValueAt(double positionMs) const;
    bool IsConstant() const;

    bool operator==(const GraphRecord&) const = default;
};

struct GraphBuffer {
    uint32_t flags = 0;
    std::vector<GraphRecord> records;

    bool operator==(const GraphBuffer&) const = default;
};

std::vector<uint8_t> WriteGraphBuffer(const GraphBuffer& buffer);

// Nothing when the bytes end before the records they announce.
std::optional<GraphBuffer> ParseGraphBuffer(std::span<const uint8_t> bytes);

}  // namespace media
