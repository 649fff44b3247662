#include "libs/media/parameter_block.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "libs/media/bezier.h"
#include "libs/media/bytes.h"

namespace media {
namespace {

constexpr int32_t kWholeLimit = 1 << 23;
constexpr size_t kHeaderBytes = 8;
constexpr uint32_t kMostCustomPoints = 1 << 20;

uint32_t EncodeValue(float value, uint32_t flags) {
    if (!std::isnormal(value)) return 0;
    const bool whole = std::abs(value) < kWholeLimit && value == std::trunc(value);
    if (whole && !(flags & ParamFlags::kFractional))
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    return std::bit_cast<uint32_t>(value);
}

float DecodeValue(uint32_t bits) {
    const auto whole = static_cast<int32_t>(bits);
    if (whole > -kWholeLimit && whole < kWholeLimit) return static_cast<float>(whole);
    const auto value = std::bit_cast<float>(bits);
    return std::isnormal(value) ? value : 0;
}

// Points come as key, right handle, left handle, key ...
std::vector<KeyFrame> JoinHandles(const std::vector<KeyFrame>& points) {
    std::vector<KeyFrame> keys;
    for (size_t at = 0; at < points.size(); at += 3) {
        KeyFrame key = points[at];
        if (at > 0) key.leftHandle = std::max(key.time - points[at - 1].time, 0);
        if (at + 1 < points.size()) key.rightHandle = std::max(points[at + 1].time - key.time, 0);
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

float KeyFrameValueAt(std::span<const KeyFrame> keys, double keyTime) {
    if (keys.empty()) return 0;
    const auto next =
        std::find_if(keys.begin(), keys.end(), [&](const KeyFrame& key) { return key.time >= keyTime; });
    if (next == keys.end()) return keys.back().value;
    if (next == keys.begin()) return next->value;

    const KeyFrame& from = next[-1];
    const KeyFrame& to = *next;
    if (from.rightHandle == 0 && to.leftHandle == 0) {
        const double share = (keyTime - from.time) / (to.time - from.time);
        return static_cast<float>(from.value + (static_cast<double>(to.value) - from.value) * share);
    }
    const float times[] = {static_cast<float>(from.time), static_cast<float>(from.time + from.rightHandle),
                           static_cast<float>(to.time - to.leftHandle), static_cast<float>(to.time)};
    const float values[] = {from.value, from.value, to.value, to.value};
    return BezierValueAt(static_cast<float>(keyTime), times, values);
}

ParameterRecord ParameterRecord::FromKeys(std::span<const KeyFrame> keys, uint32_t flags) {
    const bool withHandles = flags & ParamFlags::kBezier;
    ByteWriter writer;
    writer.U32(0);
    for (const KeyFrame& key : keys) {
        const auto addPoint = [&](int time) {
            writer.I32(std::clamp(time, 0, kLastKeyTime));
            writer.U32(EncodeValue(key.value, flags));
        };
        if (withHandles && &key != &keys.front()) addPoint(key.time - key.leftHandle);
        addPoint(key.time);
        if (withHandles && &key != &keys.back()) addPoint(key.time + key.rightHandle);
    }
    writer.PatchU32(0, static_cast<uint32_t>((writer.Size() - kCountBytes) / kPointBytes));
    ParameterRecord record;
    record.bytes_ = writer.Take();
    return record;
}

ParameterRecord ParameterRecord::Ramp(float start, float end, uint32_t flags) {
    const KeyFrame keys[] = {{0, start}, {kLastKeyTime, end}};
    return FromKeys(keys, flags);
}

std::optional<ParameterRecord> ParameterRecord::FromBytes(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    const uint32_t count = reader.U32();
    if (!reader.Ok() || count > kMostCustomPoints) return std::nullopt;
    ParameterRecord record;
    record.bytes_.resize(kCountBytes + count * kPointBytes);
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.bytes_.size()), record.bytes_.begin());
    return record;
}

std::vector<KeyFrame> ParameterRecord::Keys(uint32_t flags) const {
    ByteReader reader(bytes_);
    std::vector<KeyFrame> keys(reader.U32());
    for (KeyFrame& key : keys) {
        key.time = std::clamp(reader.I32(), 0, kLastKeyTime);
        key.value = DecodeValue(reader.U32());
    }
    if (flags & ParamFlags::kBezier) keys = JoinHandles(keys);
    for (size_t at = 1; at < keys.size(); ++at) keys[at].time = std::max(keys[at].time, keys[at - 1].time);
    return keys;
}

float ParameterRecord::ValueAt(double time, uint32_t flags) const {
    return KeyFrameValueAt(Keys(flags), time * kLastKeyTime);
}

std::optional<float> ParameterRecord::ConstantValue() const {
    const std::vector<KeyFrame> keys = Keys();
    const auto differs = [&](const KeyFrame& key) { return key.value != keys.front().value; };
    if (keys.empty() || std::any_of(keys.begin(), keys.end(), differs)) return std::nullopt;
    return keys.front().value;
}

std::optional<ParameterBlock> ParseParameterBlock(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    ParameterBlock block;
    block.viewFlags = reader.U32();
    for (uint32_t left = reader.U32(); left > 0; --left) {
        const uint64_t points = ByteReader(reader.Rest()).U32();
        auto record = ParameterRecord::FromBytes(
            reader.Take(ParameterRecord::kCountBytes + points * ParameterRecord::kPointBytes));
        if (!record) return std::nullopt;
        block.records.push_back(std::move(*record));
    }
    if (!reader.Ok()) return std::nullopt;
    block.name = reader.Text(reader.Remaining());
    return block;
}

std::optional<ParameterBlock> ParseParameterBlock(const void* block, int size) {
    if (!block || size < 0) return std::nullopt;
    return ParseParameterBlock(AsBytes(block, static_cast<size_t>(size)));
}

std::vector<uint8_t> WriteParameterBlock(const ParameterBlock& block) {
    ByteWriter writer;
    writer.U32(block.viewFlags);
    writer.U32(static_cast<uint32_t>(block.records.size()));
    for (const ParameterRecord& record : block.records) writer.Write(record.Bytes());
    writer.Text(block.name, block.name.size() + 2);
    return writer.Take();
}

bool OverwriteParameter(std::span<uint8_t> bytes, size_t index, float value, uint32_t flags) {
    const auto block = ParseParameterBlock(bytes);
    if (!block || index >= block->records.size()) return false;
    size_t offset = kHeaderBytes;
    for (size_t before = 0; before < index; ++before) offset += block->records[before].Bytes().size();

    std::vector<KeyFrame> points = block->records[index].Keys();
    for (KeyFrame& point : points) point.value = value;
    const auto changed = ParameterRecord::FromKeys(points, flags & ~ParamFlags::kBezier);
    std::copy(changed.Bytes().begin(), changed.Bytes().end(), bytes.subspan(offset).begin());
    return true;
}

}  // namespace media
