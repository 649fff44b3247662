// Image and audio formats: the records, and the GUID texts that name sample layouts.
#pragma once

#include <string_view>

#include "pluginhost/include/record.h"

// Compared as exact text. RGB rows are stored bottom-up with blue first, YUV rows top-down; neither is
// padded.
namespace FormatId {
inline constexpr char kMono8[] = "615704B0-0E86-11d1-8ADC-00A0C91D299F";
inline constexpr char kRgb24[] = "D23BA5F1-D024-11d0-AA10-000094753D70";
inline constexpr char kRgb16[] = "83CE39C1-1B1E-11d1-8AF0-00A0C91D299F";  // 5-5-5, whatever its name says
inline constexpr char kRgba[] = "575CE120-C7B3-11d0-AA07-000094753D70";
inline constexpr char kRgba64[] = "5C189910-1136-11d1-8AE4-00A0C91D299F";
inline constexpr char kPvd[] = "3F6235BE-7338-11d1-9F2B-080036460C03";
inline constexpr char kYuy2[] = "AB2E4E24-CA2E-11d1-818D-00A0C96E62CA";
inline constexpr char kUyvy[] = "349FC923-CAEA-11d1-818D-00A0C96E62CA";
inline constexpr char kOther422[] = "722431FF-ADEF-11d1-9FA6-080036460C03";
inline constexpr char kYuva[] = "FD404F01-5A1C-11d2-818D-00A0C96E62CA";
inline constexpr char kUyva[] = "D6E1F9E0-D47D-11d2-BF69-0800690CE69D";
inline constexpr char kOtherYuva[] = "B50A3380-D2F9-11d2-BF69-0800690CE69D";
inline constexpr char kYuv411a[] = "18F7BDC3-C7CC-11d1-818D-00A0C96E62CA";
inline constexpr char kYuv411b[] = "18F7BDC4-C7CC-11d1-818D-00A0C96E62CA";
inline constexpr char kYv12[] = "32315659-0000-0010-8000-00AA00389B71";
inline constexpr char kYuv444[] = "18F7BDC6-C7CC-11d1-818D-00A0C96E62CA";

// The same layouts with a line pitch in ImageFormatStruct::Pitch.
inline constexpr char kRgb24Stride[] = "DFF58411-90F5-11d1-B829-00A0C9697242";
inline constexpr char kRgb16Stride[] = "625DF062-D635-11d2-BDF1-0090273D3EDB";
inline constexpr char kRgbaStride[] = "5138F3A2-BF54-11d1-818D-00A0C96E62CA";
inline constexpr char kPvdStride[] = "282F2B21-A7C9-11d1-818D-00A0C96E62CA";
inline constexpr char kYuy2Stride[] = "AB2E4E25-CA2E-11d1-818D-00A0C96E62CA";
inline constexpr char kUyvyStride[] = "349FC925-CAEA-11d1-818D-00A0C96E62CA";
inline constexpr char kYuvaStride[] = "D826DB63-468B-11d3-BDF1-0090273D3EDB";
inline constexpr char kUyvaStride[] = "D826DB62-468B-11d3-BDF1-0090273D3EDB";
inline constexpr char kYuv411aStride[] = "6F667B82-C7CF-11d1-818D-00A0C96E62CA";
inline constexpr char kYuv411bStride[] = "6F667B83-C7CF-11d1-818D-00A0C96E62CA";
inline constexpr char kYuv444Stride[] = "6F667B85-C7CF-11d1-818D-00A0C96E62CA";

// Compressed frames.
inline constexpr char kJfif422[] = "A96F8F28-BD11-11d1-890E-000094753E29";
inline constexpr char kJfif411a[] = "A96F8F2A-BD11-11d1-890E-000094753E29";
inline constexpr char kJfif411b[] = "A96F8F2C-BD11-11d1-890E-000094753E29";
inline constexpr char kJfif420[] = "A96F8F2F-BD11-11d1-890E-000094753E29";
inline constexpr char kJfif444[] = "A96F8F31-BD11-11d1-890E-000094753E29";
inline constexpr char kDvm422[] = "98201FF1-2AC7-11d1-8B0A-00A0C91D299F";
inline constexpr char kDv[] = "64737664-0000-0010-8000-00AA00389B71";
inline constexpr char kAnyFourCc[] = "XXXXXXXX-0000-0010-8000-00AA00389B71";

inline constexpr char kPcm16[] = "721D0FD1-DD46-11d0-8AAC-00A0C91D299F";
inline constexpr char kPcm8[] = "3FC71F21-EF06-11d0-AA44-000094753D70";
}  // namespace FormatId

// ImageFormatStruct::Flags, which may also hold the FieldFlag bits.
namespace ImageFlag {
inline constexpr uint32_t kAlphaInvalid = 0x2;
inline constexpr uint32_t kProgressive = 0x80;
inline constexpr uint32_t kInterleaved = 0x100;
inline constexpr uint32_t kSingleField = 0x200;
inline constexpr uint32_t kSecondField = 0x400;  // with kSingleField
inline constexpr uint32_t kStacked = 0x800;      // a word behind the image holds the second field's offset
inline constexpr uint32_t kFieldLayouts = kInterleaved | kSingleField | kStacked;
inline constexpr uint32_t kFullResolution = 0x1000;
inline constexpr uint32_t kHalfResolution = 0x2000;
inline constexpr uint32_t kQuarterResolution = 0x4000;
inline constexpr uint32_t kEighthResolution = 0x8000;
}  // namespace ImageFlag

// In the flags of either format: a device made it up as its default.
inline constexpr uint32_t kDefaultFormatFlag = 0x10000000;

struct ImageFormatStruct {
    uint32_t Size = sizeof(*this);
    int32_t Width = 0;
    int32_t Height = 0;
    char Guid[kIdLength] = {};
    int32_t Rate = 0;  // frames per second = Rate / Scale
    int32_t Scale = 0;
    int32_t ImageSize = 0;  // bytes of one frame; of its buffer when it is compressed
    uint32_t Flags = 0;
    union {
        void* ExtraData = nullptr;  // a malloc block, owned only while ExtraSize is not 0
        intptr_t Pitch;             // of the stride formats; 0 for the line's own length
    };
    int32_t ExtraSize = 0;
    char Description[kIdLength] = {};

    bool Is(std::string_view guid) const { return guid == Guid; }
};
CORVEL_RECORD_SIZE(ImageFormatStruct, 236);
CORVEL_FIELD_AT(ImageFormatStruct, Rate, 112);
CORVEL_FIELD_AT(ImageFormatStruct, ExtraData, 128);

struct AudioFormatStruct {
    uint32_t Size = sizeof(*this);
    int32_t Channels = 0;
    char Guid[kIdLength] = {};
    int32_t SamplesPerSecond = 0;
    int32_t BlockAlign = 0;  // bytes of one sample frame, all channels
    uint32_t Flags = 0;
    void* ExtraData = nullptr;  // as in ImageFormatStruct
    int32_t ExtraSize = 0;
    char Description[kIdLength] = {};

    bool Is(std::string_view guid) const { return guid == Guid; }
};
CORVEL_RECORD_SIZE(AudioFormatStruct, 228);
CORVEL_FIELD_AT(AudioFormatStruct, SamplesPerSecond, 108);
CORVEL_FIELD_AT(AudioFormatStruct, ExtraData, 120);
