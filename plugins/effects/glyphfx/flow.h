// The title's byte form: every stored class names its fields in order in Flow, and one FlowControl either
// reads them or writes them. After the first error the control reads zeros and writes nothing, so a damaged
// stream ends quietly; the caller then asks Error().
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "libs/media/bytes.h"

namespace glyphfx {

class CTitleFx;
class FlowControl;

namespace ClassId {
inline constexpr uint16_t kTextGlyph = 101;
inline constexpr uint16_t kOneCharGlyph = 102;
inline constexpr uint16_t kLinearPairKeyFrame = 103;
inline constexpr uint16_t kLocSizeKeyFrameManager = 104;
inline constexpr uint16_t kGraphicGlyph = 105;
inline constexpr uint16_t kAllColorProps = 106;
inline constexpr uint16_t kShadowMaker = 107;
inline constexpr uint16_t kOutlineMaker = 108;
inline constexpr uint16_t kFontProps = 109;
inline constexpr uint16_t kMiniOneCharGlyph = 110;
}  // namespace ClassId

namespace FlowError {
inline constexpr int kNone = 0;
inline constexpr int kNewerVersion = 1;
inline constexpr int kBadLength = 2;  // a length or count out of range, or fewer bytes than asked
inline constexpr int kUnknownClass = 3;
inline constexpr int kFileNotFound = 4;
inline constexpr int kBadPath = 5;
inline constexpr int kAccessDenied = 6;
inline constexpr int kEndOfFile = 7;
inline constexpr int kDiskFull = 8;
inline constexpr int kSharingViolation = 9;
inline constexpr int kReadFailed = 10;
inline constexpr int kWriteFailed = 11;
inline constexpr int kBadBool = 12;  // also a text's character count out of range
}  // namespace FlowError

// Strings and element counts that a stream may hold.
inline constexpr int32_t kLongestFlowString = 32767;
inline constexpr int32_t kMostFlowElements = 100000;

class IFlowable {
public:
    virtual ~IFlowable() = default;
    virtual uint16_t GetClassId() const = 0;
    virtual void Flow(FlowControl& flow) = 0;
    // Sets the back pointers of an object that was read.
    virtual void Attach(CTitleFx&) {}
};

class FlowControl {
public:
    explicit FlowControl(media::ByteReader& reader) : reader_(&reader) {}
    explicit FlowControl(media::ByteWriter& writer) : writer_(&writer) {}

    bool IsReading() const { return reader_ != nullptr; }
    int Error() const { return error_; }
    // Keeps the first error; from then on reads give zeros and writes are dropped.
    void SetError(int code);

    // The stored version; the current one when writing or after an error.
    int FlowVersion(int current);
    void FlowBool(bool& value);
    void FlowWord(uint16_t& value);
    void FlowInt(int32_t& value);
    void FlowFloat(float& value);
    void FlowBytes(void* bytes, size_t count);
    void FlowString(std::string& value);
    // A count of elements that follow; false, with an error set, when it is outside 0..kMostFlowElements.
    bool FlowCount(int32_t& count, int errorCode = FlowError::kBadLength);

    // An optional object of one of the `accepted` classes. A stored object of any other class is an
    // error, and the field stays empty.
    template <class T>
    void FlowObject(std::unique_ptr<T>& field, std::initializer_list<uint16_t> accepted) {
        if (!IsReading()) return WriteObject(field.get());
        std::unique_ptr<IFlowable> read = ReadObject(accepted);
        T* typed = dynamic_cast<T*>(read.get());
        if (read && !typed) SetError(FlowError::kUnknownClass);
        field.reset(typed ? static_cast<T*>(read.release()) : nullptr);
    }

private:
    std::unique_ptr<IFlowable> ReadObject(std::initializer_list<uint16_t> accepted);
    void WriteObject(IFlowable* object);
    bool Reading() const { return reader_ && error_ == FlowError::kNone; }
    bool Writing() const { return writer_ && error_ == FlowError::kNone; }
    void Read(void* bytes, size_t count);

    media::ByteReader* reader_ = nullptr;
    media::ByteWriter* writer_ = nullptr;
    int error_ = FlowError::kNone;
};

// A new object of a stored class, or null for an id that names none.
std::unique_ptr<IFlowable> CreateFlowObject(uint16_t classId);

}  // namespace glyphfx
