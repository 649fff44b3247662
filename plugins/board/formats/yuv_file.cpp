// YUV clips of the board: each file one raw Y'CbCr frame, whose size names its shape.
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

struct Shape {
    uint32_t bytes;
    int width, height, bitDepth;
};
// At 8 bits a pixel takes 2 bytes, so 1920 x 1080 gives 4,147,200; at 10 bits it takes 8/3 bytes,
// giving 5,529,600. The sizes all differ, so one size names one shape.
constexpr Shape kShapes[] = {
    {4'147'200, 1920, 1080, 8},  {5'529'600, 1920, 1080, 10}, {3'974'400, 1920, 1035, 8},
    {5'299'200, 1920, 1035, 10}, {1'843'200, 1280, 720, 8},   {2'457'600, 1280, 720, 10},
    {699'840, 720, 486, 8},      {933'120, 720, 486, 10},     {829'440, 720, 576, 8},
    {1'105'920, 720, 576, 10},   {6'373'376, 2048, 1556, 8},  {8'497'834, 2048, 1556, 10},
};

// Only an exact size matches; a file that is one byte longer has no shape.
const Shape* ShapeOfSize(uint64_t bytes) {
    for (const Shape& shape : kShapes)
        if (shape.bytes == bytes) return &shape;
    return nullptr;
}

class ZarnYuvFile final : public StillFormatFile {
public:
    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!Reading()) return Result::kNotOpen;
        uint64_t size = 0;
        // ReadWhole lets smaller files through, so the size is compared as well: each frame must
        // be as long as the first.
        return ReadWhole(slot, frame, size) && size == FrameBytes() ? Result::kOk : Result::kFrameFailed;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!Writing()) return Result::kNotOpen;
        // The slot's padding is left out, because the length of the file is all that Describe has
        // to tell its shape by.
        return Append({slot, FrameBytes()});
    }

    // A frame of 699,840 bytes needs a slot of 699,904 with 512-byte sectors.
    size_t SlotBytes() const override { return RoundUpToSector(FrameBytes()); }

private:
    size_t FrameBytes() const { return static_cast<size_t>(info_.FrameBytes); }

    uint32_t Describe(const SectorFile& file, const ZarnFrameFileInfo& info) override {
        const Shape* shape = ShapeOfSize(file.Size());
        if (!shape) return Result::kYuvSizeUnknown;
        info_ = info;
        info_.FileKind = Kind::kYuv;
        info_.Width = shape->width;
        info_.Height = shape->height;
        info_.BitDepth = shape->bitDepth;
        // Raw samples say nothing about fields, so each shape gets the same mode in place of the
        // host's.
        info_.FieldMode = 2;
        info_.FrameBytes = info_.StoredFrameBytes = static_cast<int32_t>(shape->bytes);
        info_.Reserved36 = 0;
        info_.PixelFamily = Family::kYuv422;
        return Result::kOk;
    }

    uint32_t StartWriting(const ZarnFrameFileInfo& info) override {
        // A result of 0 or less means that there is no size for this layout, and the request is
        // refused.
        const int64_t bytes = FrameBytesOf(info.Width, info.Height, info.PixelFamily, info.BitDepth);
        if (!IsBoardSize(info.Width, info.Height) || info.PixelFamily != Family::kYuv422 || bytes <= 0)
            return Result::kUnsupported;
        info_ = info;
        info_.FileKind = Kind::kYuv;
        // Replaces the host's value, since both the slot size and the length of each written file
        // come from it.
        info_.FrameBytes = static_cast<int32_t>(bytes);
        return Result::kOk;
    }
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeYuvFile() {
    return std::make_unique<ZarnYuvFile>();
}

}  // namespace board
