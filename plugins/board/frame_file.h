// What every file format of the board offers: one interface that the exports reach through a facade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "libs/media/bytes.h"

namespace board {

// Results of the format objects: 0 is success.
namespace Result {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kAlreadyOpen = 4000;
inline constexpr uint32_t kNotOpen = 4001;
inline constexpr uint32_t kUnknownExtension = 4002;
inline constexpr uint32_t kCannotCreate = 4003;
inline constexpr uint32_t kCannotOpen = 4004;
inline constexpr uint32_t kFrameFailed = 4005;  // reading or writing a frame
inline constexpr uint32_t kWriteFailed = 4006;
inline constexpr uint32_t kUnsupported = 4007;
inline constexpr uint32_t kNotAMovDataFile = 4025;
inline constexpr uint32_t kTgaNotTrueColour = 4026;
inline constexpr uint32_t kTgaNot24Bits = 4027;
inline constexpr uint32_t kTgaSizeRefused = 4028;
inline constexpr uint32_t kTgaSizeMismatch = 4029;
inline constexpr uint32_t kYuvSizeUnknown = 4030;
inline constexpr uint32_t kBmpDepthRefused = 4060;
inline constexpr uint32_t kBmpCompressed = 4061;
inline constexpr uint32_t kBmpSizeRefused = 4062;
inline constexpr uint32_t kBmpHasPalette = 4063;
inline constexpr uint32_t kNotANativeFile = 4031;
}  // namespace Result

// PixelFamily codes.
namespace Family {
inline constexpr int32_t kYuv422 = 4;
inline constexpr int32_t kRgb = 64;
inline constexpr int32_t kRgba = 128;
inline constexpr int32_t kBgr = 256;
inline constexpr int32_t kBgra = 512;
inline constexpr int32_t kDv = 0x4000000;
inline constexpr int32_t kDv50 = 0x8000000;
}  // namespace Family

// FileKind codes.
namespace Kind {
inline constexpr int32_t kAvi = 1;
inline constexpr int32_t kNative = 2;
inline constexpr int32_t kMov = 4;
inline constexpr int32_t kTga = 8;
inline constexpr int32_t kYuv = 16;
inline constexpr int32_t kBmp = 8192;
}  // namespace Kind

inline constexpr uint32_t kReadAccess = 0x80000000;
inline constexpr uint32_t kWriteAccess = 0x40000000;
inline constexpr int32_t kNextFrame = -1;
inline constexpr size_t kSector = 512;

constexpr uint64_t RoundUpToSector(uint64_t bytes) {
    return (bytes + kSector - 1) / kSector * kSector;
}

// The description of a frame file, 28 words; the MOV data file stores its first fifteen.
struct ZarnFrameFileInfo {
    int32_t Reserved0 = 0;
    int32_t FileKind = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t FieldMode = 0;  // 2 interlaced, 1 progressive
    int32_t Scale = 0;
    int32_t Rate = 0;
    int32_t FrameBytes = 0;        // of one frame's pixels
    int32_t StoredFrameBytes = 0;  // of one frame's slot in the file
    int32_t Reserved36 = 0;
    int32_t LastFrame = 0;
    int32_t FrameCount = 0;
    int32_t BitDepth = 0;
    int32_t PixelFamily = 0;
    int32_t Words56[4] = {};
    int32_t Tail[10] = {};

    bool IsTenBit() const { return PixelFamily == Family::kYuv422 && BitDepth == 10; }
};
static_assert(sizeof(ZarnFrameFileInfo) == 112);

// Bytes of a frame of this shape and layout; 0 for a layout that has no fixed size.
int64_t FrameBytesOf(int width, int height, int32_t family, int32_t bitDepth);

// The board's frame sizes.
bool IsBoardSize(int width, int height);

// One open file of one format. Frames go through buffers that start on a sector and hold a whole slot.
class ZarnFormatFile {
public:
    virtual ~ZarnFormatFile() = default;
    virtual uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) = 0;
    virtual uint32_t ReadFrame(uint8_t* slot, int32_t frame) = 0;
    virtual uint32_t WriteFrame(const uint8_t* slot, int32_t frame) = 0;
    // Finishes what was written. Not 0 when the file may be incomplete.
    virtual uint32_t Close() = 0;
    virtual int32_t FrameCount() const = 0;
    virtual const ZarnFrameFileInfo& Info() const = 0;
    // Where a frame's pixels start in its slot, and the slot's size.
    virtual size_t PixelOffset() const { return 0; }
    virtual size_t SlotBytes() const { return static_cast<size_t>(Info().StoredFrameBytes); }
    // Of blue-green-red frames, which the host stores from the bottom row up.
    virtual bool RowsFromTop() const { return false; }
};

// Holds the open file of the format that the name's last extension picks.
class ZarnMediaFile {
public:
    // A failed open leaves nothing open.
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info);
    ZarnFormatFile* Format() const { return format_.get(); }
    uint32_t Close();

private:
    std::unique_ptr<ZarnFormatFile> format_;
};

// The format of a name's last extension, in any case; null for none.
std::unique_ptr<ZarnFormatFile> MakeFormatFile(const std::string& path);

}  // namespace board
