// An effect's parameter block: the bytes that travel with an item, in project files and in presets.
//
//   u32 view flags, u32 record count, the records, a zero-terminated name, one spare zero byte
//   record: u32 n, then n points of {u32 time, value}; time runs from 0 to 1000 over the item
//
// A value is an i32 or an f32, and tells which by its own bits, so a block can be evaluated without the
// effect's flags: an i32 within +-2^23 read as an f32 is a denormal or a NaN, and no f32 is stored as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a parameter is stored and presented; one word for each parameter of an effect.
namespace ParamFlags {
inline constexpr uint32_t kRed = 0x1;
inline constexpr uint32_t kGreen = 0x2;
inline constexpr uint32_t kBlue = 0x4;
inline constexpr uint32_t kOpacity = 0x8;
inline constexpr uint32_t kHorizontal = 0x40;  // an x or a width, in per cent of the picture's width
inline constexpr uint32_t kVertical = 0x80;    // a y or a height, in per cent of the picture's height
inline constexpr uint32_t kFractional = 0x200;
inline constexpr uint32_t kRectLeft = 0x1000;
inline constexpr uint32_t kRectTop = 0x2000;
inline constexpr uint32_t kRectRight = 0x4000;
inline constexpr uint32_t kRectBottom = 0x8000;
inline constexpr uint32_t kOnResult = 0x10000;  // the position or picked colour is the result picture's
inline constexpr uint32_t kOnSource = 0x20000;  // ... or the source picture's
inline constexpr uint32_t kCheckBox = 0x40000;
inline constexpr uint32_t kGroupStart = 0x80000;  // first of a run of radio items or colour components
inline constexpr uint32_t kRadioItem = 0x100000;
inline constexpr uint32_t kPickable = 0x200000;       // a colour that can be picked from a monitor
inline constexpr uint32_t kCustomControl = 0x400000;  // the record belongs to a control of the module's
inline constexpr uint32_t kBezier = 0x800000;         // the keys are stored with their handles
}  // namespace ParamFlags

namespace media {

inline constexpr int kLastKeyTime = 1000;

struct KeyFrame {
    int time = 0;  // 0 to kLastKeyTime
    float value = 0;
    int leftHandle = 0;  // lengths of the horizontal Bezier handles, in key time
    int rightHandle = 0;

    bool operator==(const KeyFrame&) const = default;
};

// The curve through keys in time order: straight between keys without handles, level outside the keys,
// 0 without keys.
float KeyFrameValueAt(std::span<const KeyFrame> keys, double keyTime);

// One parameter's part of a block. `flags` are always the parameter's ParamFlags.
class ParameterRecord {
public:
    // Whole values are stored as i32 unless the parameter is kFractional. A fraction is never dropped here:
    // cutting what the user enters is up to the window that edits it.
    static ParameterRecord FromKeys(std::span<const KeyFrame> keys, uint32_t flags);
    // Keys at the start and at the end of the item. A switch is a ramp from its state to its state.
    static ParameterRecord Ramp(float start, float end, uint32_t flags);
    // A record as a custom control writes it, count first, filled with zeros or cut to the length that the
    // count gives. Nothing when the count is missing or absurd.
    static std::optional<ParameterRecord> FromBytes(std::span<const uint8_t> bytes);

    size_t PointCount() const { return (bytes_.size() - kCountBytes) / kPointBytes; }
    // In time order, inside the item and finite, whatever the stored bytes hold.
    std::vector<KeyFrame> Keys(uint32_t flags = 0) const;
    // `time` is the fraction of the item that has passed.
    float ValueAt(double time, uint32_t flags = 0) const;
    // The value, when there are keys and all have the same.
    std::optional<float> ConstantValue() const;
    // The stored form, count first: what a custom control or a graph is handed.
    std::span<const uint8_t> Bytes() const { return bytes_; }

    bool operator==(const ParameterRecord&) const = default;

    static constexpr size_t kCountBytes = 4;
    static constexpr size_t kPointBytes = 8;

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kCountBytes);
};

struct ParameterBlock {
    uint32_t viewFlags = 0;  // the parameter dialog's view state
    std::vector<ParameterRecord> records;
    std::string name;  // the preset name

    bool operator==(const ParameterBlock&) const = default;
};

// Nothing when a count reaches past the end of the bytes. A missing name reads as empty.
std::optional<ParameterBlock> ParseParameterBlock(std::span<const uint8_t> bytes);
// The same for a pointer and size as the plug-in records carry them; null gives nothing.
std::optional<ParameterBlock> ParseParameterBlock(const void* block, int size);

std::vector<uint8_t> WriteParameterBlock(const ParameterBlock& block);

// Gives every key of the record at `index` (from 0) one value without moving or resizing the block, which
// queued segments may point at. False when the block has no such record.
bool OverwriteParameter(std::span<uint8_t> bytes, size_t index, float value, uint32_t flags);

}  // namespace media
