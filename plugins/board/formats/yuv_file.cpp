// YUV clips of the board: each file one raw Y'CbCr frame, whose size names its shape.
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

struct Shape {
    uint32_t bytes;
    int width, height, bitDepth;
};
constexpr Shape kShapes[] = {
    {4'147'200, 1920, 1080, 8},  {5'529'600, 1920, 1080, 10}, {3'974'400, 1920, 1035, 8},
    {5'299'200, 1920, 1035, 10}, {1'843'200, 1280, 720, 8},   {2'457'600, 1280, 720, 10},
    {699'840, 720, 486, 8},      {933'120, 720, 486, 10},     {829'440, 720, 576, 8},
    {1'105'920, 720, 576, 10},   {6'373'376, 2048, 1556, 8},  {8'497'834, 2048, 1556, 10},
};

const Shape* ShapeOfSize(uint64_t bytes) {
    for (const Shape& shape : kShapes)
        if (shape.bytes == bytes) return &shape;
    return nullptr;
}

class ZarnYuvFile final : public ZarnFormatFile {
public:
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        if (open_) return Result::kAlreadyOpen;
        sequence_ = StillSequence(path);
        return access == kReadAccess ? OpenForReading(path, info) : OpenForWriting(info);
    }

    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!open_ || writing_) return Result::kNotOpen;
        const std::string name =
            sequence_.ExistingFile(static_cast<uint32_t>(std::clamp(frame, 0, count_ - 1)));
        uint64_t size = 0;
        return !name.empty() && ReadWholeFile(name, {slot, SlotBytes()}, size) && size == FrameBytes()
                   ? Result::kOk
                   : Result::kFrameFailed;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!open_ || !writing_) return Result::kNotOpen;
        return sequence_.Append(written_, {slot, FrameBytes()}) ? Result::kOk : Result::kFrameFailed;
    }

    uint32_t Close() override {
        if (!open_) return Result::kNotOpen;
        open_ = false;
        return Result::kOk;
    }

    int32_t FrameCount() const override { return open_ ? count_ : 0; }
    const ZarnFrameFileInfo& Info() const override { return info_; }
    size_t SlotBytes() const override { return RoundUpToSector(FrameBytes()); }

private:
    size_t FrameBytes() const { return static_cast<size_t>(info_.FrameBytes); }

    uint32_t OpenForReading(const std::string& path, ZarnFrameFileInfo& info) {
        const SectorFile file = SectorFile::OpenForReading(path, SectorFile::Caching::Use);
        if (!file) return Result::kCannotOpen;
        const Shape* shape = ShapeOfSize(file.Size());
        if (!shape) return Result::kYuvSizeUnknown;
        info_ = info;
        info_.FileKind = Kind::kYuv;
        info_.Width = shape->width;
        info_.Height = shape->height;
        info_.BitDepth = shape->bitDepth;
        info_.FieldMode = 2;
        info_.FrameBytes = info_.StoredFrameBytes = static_cast<int32_t>(shape->bytes);
        info_.Reserved36 = 0;
        info_.PixelFamily = Family::kYuv422;
        count_ = static_cast<int32_t>(sequence_.Count());
        info_.FrameCount = count_;
        info_.LastFrame = count_ - 1;
        info = info_;
        open_ = count_ > 0;
        return open_ ? Result::kOk : Result::kCannotOpen;
    }

    uint32_t OpenForWriting(const ZarnFrameFileInfo& info) {
        const int64_t bytes = FrameBytesOf(info.Width, info.Height, info.PixelFamily, info.BitDepth);
        if (!IsBoardSize(info.Width, info.Height) || info.PixelFamily != Family::kYuv422 || bytes <= 0)
            return Result::kUnsupported;
        info_ = info;
        info_.FileKind = Kind::kYuv;
        info_.FrameBytes = static_cast<int32_t>(bytes);
        writing_ = open_ = true;
        written_ = 0;
        return Result::kOk;
    }

    StillSequence sequence_;
    ZarnFrameFileInfo info_;
    bool open_ = false;
    bool writing_ = false;
    int32_t count_ = 0;
    uint32_t written_ = 0;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeYuvFile() {
    return std::make_unique<ZarnYuvFile>();
}

}  // namespace board
