// The records of QuickTime's image codec components, as far as our codecs and their stand-in host use them.
// Mac records keep 2-byte alignment and, where they are stored, big-endian numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "libs/media/bytes.h"

namespace qt {

using OSType = uint32_t;
using ComponentResult = int32_t;
using Fixed = int32_t;
using Handle = char**;
using ComponentInstance = void*;
using ParameterWord = intptr_t;

// A four-character code as Mac programs write it: its first character in the high byte.
constexpr OSType Code(const char (&code)[5]) {
    return OSType{uint8_t(code[0])} << 24 | OSType{uint8_t(code[1])} << 16 | OSType{uint8_t(code[2])} << 8 |
           uint8_t(code[3]);
}

namespace Selector {
inline constexpr int16_t kOpen = -1;
inline constexpr int16_t kClose = -2;
inline constexpr int16_t kCanDo = -3;
inline constexpr int16_t kVersion = -4;
inline constexpr int16_t kGetCodecInfo = 0;
inline constexpr int16_t kGetCompressionTime = 1;
inline constexpr int16_t kGetMaxCompressionSize = 2;
inline constexpr int16_t kPreCompress = 3;
inline constexpr int16_t kBandCompress = 4;
inline constexpr int16_t kPreDecompress = 5;
inline constexpr int16_t kBandDecompress = 6;
inline constexpr int16_t kBusy = 7;
inline constexpr int16_t kGetCompressedImageSize = 8;
inline constexpr int16_t kGetSimilarity = 9;
inline constexpr int16_t kTrimImage = 10;
}  // namespace Selector

namespace Error {
inline constexpr ComponentResult kNone = 0;
inline constexpr ComponentResult kParam = -50;
inline constexpr ComponentResult kMemoryFull = -108;
inline constexpr ComponentResult kCodec = -8960;
inline constexpr ComponentResult kUnimplemented = -8962;
inline constexpr ComponentResult kCondition = -8972;
}  // namespace Error

inline constexpr int32_t kLastBand = 2;  // in the condition flags
inline constexpr int16_t kNoResourceFile = -1;

#pragma pack(push, 2)

// The most parameters a codec call takes.
inline constexpr int kMostParameters = 6;

struct ComponentParameters {
    uint8_t flags = 0;
    uint8_t paramSize = 0;  // bytes of params in use
    int16_t what = 0;
    ParameterWord params[kMostParameters] = {};
};

struct Rect {
    int16_t top, left, bottom, right;
};

struct PixMap {
    char* baseAddr;
    int16_t rowBytes;  // the top two bits are flags
    Rect bounds;
    int16_t pmVersion, packType;
    int32_t packSize;
    Fixed hRes, vRes;
    int16_t pixelType, pixelSize, cmpCount, cmpSize;
    OSType pixelFormat;
    void* pmTable;
    void* pmExt;

    size_t RowBytes() const { return static_cast<size_t>(rowBytes & 0x3FFF); }
};

struct ImageDescription {
    int32_t idSize;
    OSType cType;
    int32_t resvd1;
    int16_t resvd2, dataRefIndex, version, revisionLevel;
    OSType vendor;
    int32_t temporalQuality, spatialQuality;
    int16_t width, height;
    Fixed hRes, vRes;
    int32_t dataSize;
    int16_t frameCount;
    char name[32];
    int16_t depth, clutID;
};
static_assert(sizeof(ImageDescription) == 86);
using ImageDescriptionHandle = ImageDescription**;

struct CodecInfo {
    char typeName[32];
    int16_t version, revisionLevel;
    int32_t vendor, decompressFlags, compressFlags, formatFlags;
    uint8_t compressionAccuracy, decompressionAccuracy;
    uint16_t compressionSpeed, decompressionSpeed;
    uint8_t compressionLevel, resvd;
    int16_t minimumHeight, minimumWidth, decompressPipelineLatency, compressPipelineLatency;
    int32_t privateData;
};
static_assert(sizeof(CodecInfo) == 72);

struct CodecCapabilities {
    int32_t flags;
    int16_t wantedPixelSize, extendWidth, extendHeight, bandMin, bandInc, pad;
    uint32_t time;
};

struct CodecCompressParams {
    ImageDescriptionHandle imageDescription;
    char* data;
    int32_t bufferSize;
    int32_t conditionFlags;
    CodecCapabilities* capabilities;
    int32_t similarity;
    PixMap srcPixMap;
};

struct CodecDecompressParams {
    ImageDescriptionHandle imageDescription;
    char* data;
    int32_t bufferSize;
    int32_t conditionFlags;
    CodecCapabilities* capabilities;
    PixMap dstPixMap;
};

#pragma pack(pop)

// A handler that a component's entry passes to CallComponentFunctionWithStorage: the instance's storage,
// then the call's own parameters, unused ones last.
using ComponentRoutine = ComponentResult (*)(Handle storage, ParameterWord, ParameterWord, ParameterWord,
                                             ParameterWord, ParameterWord, ParameterWord);
using ComponentEntry = ComponentResult (*)(ComponentParameters* params, Handle storage);

// A resource of a Macintosh resource fork.
struct Resource {
    OSType type;
    int16_t id;
    std::string name;
    uint8_t attributes;
    media::ByteSpan data;  // in the fork's bytes
};

// The resources of a fork in the standard resource-file layout; nothing when it is damaged.
std::optional<std::vector<Resource>> ParseResourceFork(media::ByteSpan fork);
const Resource* FindForkResource(const std::vector<Resource>& resources, OSType type, int16_t id);

// The fork that a component's library carries behind its image; nothing without the registration trailer.
std::optional<media::ByteSpan> AppendedFork(media::ByteSpan library);

}  // namespace qt
