/*
 * Stores and restores a title's fields. One function per type serves both directions, so a class
 * that calls them in a fixed order reads back what it wrote. Reads go through Read, which either
 * fills the whole value or leaves it zero and records an error. An optional object is a presence
 * byte, a class id and the object's own fields; ReadObject and WriteObject call the object's Flow,
 * so nested objects recurse.
 */
#include "plugins/effects/glyphfx/flow.h"

#include <algorithm>
#include <cstring>

namespace glyphfx {

void FlowControl::SetError(int code) {
    if (error_ == FlowError::kNone) error_ = code;
}

void FlowControl::Read(void* bytes, size_t count) {
    // Zeroing first means that a failed or skipped read still leaves a defined value in the
    // caller's variable.
    std::memset(bytes, 0, count);
    if (!Reading()) return;
    const media::ByteSpan taken = reader_->Take(count);
    if (taken.size() != count) return SetError(FlowError::kBadLength);
    std::memcpy(bytes, taken.data(), count);
}

int FlowControl::FlowVersion(int current) {
    int32_t version = current;
    if (Writing()) writer_->I32(version);
    if (!Reading()) return current;
    Read(&version, sizeof version);
    if (!Reading()) return current;
    if (version > current) SetError(FlowError::kNewerVersion);
    return version;
}

void FlowControl::FlowBool(bool& value) {
    if (Writing()) writer_->U8(value ? 1 : 0);
    if (!IsReading()) return;
    uint8_t byte = 0;
    Read(&byte, 1);
    if (byte > 1) SetError(FlowError::kBadBool);
    value = byte == 1;
}

void FlowControl::FlowWord(uint16_t& value) {
    if (Writing()) writer_->U16(value);
    if (IsReading()) Read(&value, sizeof value);
}

void FlowControl::FlowInt(int32_t& value) {
    if (Writing()) writer_->I32(value);
    if (IsReading()) Read(&value, sizeof value);
}

void FlowControl::FlowFloat(float& value) {
    if (Writing()) writer_->F32(value);
    if (IsReading()) Read(&value, sizeof value);
}

void FlowControl::FlowBytes(void* bytes, size_t count) {
    if (Writing()) writer_->Write(media::AsBytes(bytes, count));
    if (IsReading()) Read(bytes, count);
}

void FlowControl::FlowString(std::string& value) {
    // A text of 40000 bytes is cut to 32767 before its length is written, so that the range check
    // on reading accepts it.
    int32_t length = static_cast<int32_t>(std::min<size_t>(value.size(), kLongestFlowString));
    FlowInt(length);
    if (!IsReading()) {
        if (Writing()) writer_->Write(media::AsBytes(value.data(), static_cast<size_t>(length)));
        return;
    }
    value.clear();
    if (length < 0 || length > kLongestFlowString) return SetError(FlowError::kBadLength);
    std::string bytes(static_cast<size_t>(length), '\0');
    Read(bytes.data(), bytes.size());
    // Copying from c_str() ends the text at its first zero byte, so a failed read, which leaves
    // only zeros, gives an empty string.
    value.assign(bytes.c_str());
}

bool FlowControl::FlowCount(int32_t& count, int errorCode) {
    FlowInt(count);
    // After an earlier error the count reads as 0, which passes here, so a loop over the elements
    // does nothing.
    if (count >= 0 && count <= kMostFlowElements) return true;
    SetError(errorCode);
    count = 0;
    return false;
}

std::unique_ptr<IFlowable> FlowControl::ReadObject(std::initializer_list<uint16_t> accepted) {
    bool present = false;
    FlowBool(present);
    if (!present) return nullptr;
    uint16_t classId = 0;
    FlowWord(classId);
    if (error_ != FlowError::kNone) return nullptr;
    std::unique_ptr<IFlowable> object;
    if (std::find(accepted.begin(), accepted.end(), classId) != accepted.end())
        object = CreateFlowObject(classId);
    if (!object) {
        SetError(FlowError::kUnknownClass);
        return nullptr;
    }
    object->Flow(*this);
    return object;
}

void FlowControl::WriteObject(IFlowable* object) {
    bool present = object != nullptr;
    FlowBool(present);
    if (!object) return;
    uint16_t classId = object->GetClassId();
    FlowWord(classId);
    object->Flow(*this);
}

}  // namespace glyphfx
