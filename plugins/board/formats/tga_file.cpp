// TGA clips of the board: uncompressed 24-bit pictures of its frame sizes, one file a frame.
#include "libs/media/tga.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

constexpr size_t kHeaderBytes = 18;
constexpr size_t kPaddedHeaderBytes = 512;
constexpr uint8_t kTopRowFirst = 0x20;

media::Bytes BuildHeader(int width, int height) {
    media::ByteWriter out;
    out.U8(0);  // no identification
    out.U8(0);
    out.U8(2);  // true colour
    out.Zeros(9);
    out.U16(static_cast<uint16_t>(width));
    out.U16(static_cast<uint16_t>(height));
    out.U8(24);
    out.U8(kTopRowFirst);
    return out.Take();
}

class ZarnTgaFile final : public ZarnFormatFile {
public:
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        if (open_) return Result::kAlreadyOpen;
        sequence_ = StillSequence(path);
        return access == kReadAccess ? OpenForReading(path, info) : OpenForWriting(info);
    }

    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!open_ || writing_) return Result::kNotOpen;
        const auto index = static_cast<uint32_t>(std::clamp(frame, 0, count_ - 1));
        const std::string name = sequence_.ExistingFile(index);
        uint64_t size = 0;
        if (name.empty() || !ReadWholeFile(name, {slot, SlotBytes()}, size)) return Result::kFrameFailed;
        const auto header = media::ParseTgaHeader({slot, static_cast<size_t>(size)});
        if (!header || !Matches(*header, size)) return Result::kFrameFailed;
        pixelOffset_ = header->pixelOffset;
        topDown_ = header->topDown;
        return Result::kOk;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!open_ || !writing_) return Result::kNotOpen;
        const media::Bytes header = BuildHeader(info_.Width, info_.Height);
        auto* bytes = const_cast<uint8_t*>(slot);
        std::ranges::copy(header, bytes);
        return sequence_.Append(written_, {bytes, kHeaderBytes + PixelBytes()}) ? Result::kOk
                                                                                : Result::kFrameFailed;
    }

    uint32_t Close() override {
        if (!open_) return Result::kNotOpen;
        open_ = false;
        return Result::kOk;
    }

    int32_t FrameCount() const override { return open_ ? count_ : 0; }
    const ZarnFrameFileInfo& Info() const override { return info_; }
    size_t PixelOffset() const override { return pixelOffset_; }
    size_t SlotBytes() const override { return RoundUpToSector(kPaddedHeaderBytes + PixelBytes()); }
    bool RowsFromTop() const override { return topDown_; }

private:
    size_t PixelBytes() const { return static_cast<size_t>(info_.Width) * info_.Height * 3; }

    bool Matches(const media::TgaHeader& header, uint64_t size) const {
        return header.shape.width == info_.Width && header.shape.height == info_.Height &&
               header.pixelBits == 24 && !header.runLength && !header.indexed && header.interleave == 1 &&
               (size == header.pixelOffset + PixelBytes() || size == kPaddedHeaderBytes + PixelBytes());
    }

    uint32_t OpenForReading(const std::string& path, ZarnFrameFileInfo& info) {
        const SectorFile file = SectorFile::OpenForReading(path, SectorFile::Caching::Use);
        if (!file) return Result::kCannotOpen;
        media::Bytes head(kPaddedHeaderBytes);
        const uint64_t size = file.Size();
        head.resize(static_cast<size_t>(std::min<uint64_t>(size, head.size())));
        if (!file.ReadAt(0, head)) return Result::kTgaNotTrueColour;
        const auto header = media::ParseTgaHeader(head);
        if (!header || header->indexed || header->runLength || head[2] != 2) return Result::kTgaNotTrueColour;
        if (header->pixelBits != 24) return Result::kTgaNot24Bits;
        if (!IsBoardSize(header->shape.width, header->shape.height)) return Result::kTgaSizeRefused;
        info_ = info;
        info_.Width = header->shape.width;
        info_.Height = header->shape.height;
        if (!Matches(*header, size)) return Result::kTgaSizeMismatch;
        info_.FileKind = Kind::kTga;
        pixelOffset_ = header->pixelOffset;
        topDown_ = header->topDown;
        info_.FrameBytes = static_cast<int32_t>(PixelBytes());
        info_.StoredFrameBytes = static_cast<int32_t>(size);
        info_.Reserved36 = 0;
        info_.BitDepth = 8;
        info_.PixelFamily = Family::kBgr;
        count_ = static_cast<int32_t>(sequence_.Count());
        info_.FrameCount = count_;
        info_.LastFrame = count_ - 1;
        info = info_;
        open_ = count_ > 0;
        return open_ ? Result::kOk : Result::kCannotOpen;
    }

    uint32_t OpenForWriting(const ZarnFrameFileInfo& info) {
        if (!IsBoardSize(info.Width, info.Height) || info.BitDepth != 8 || info.PixelFamily != Family::kBgr)
            return Result::kUnsupported;
        info_ = info;
        info_.FileKind = Kind::kTga;
        writing_ = open_ = true;
        written_ = 0;
        pixelOffset_ = kHeaderBytes;
        topDown_ = true;
        return Result::kOk;
    }

    StillSequence sequence_;
    ZarnFrameFileInfo info_;
    bool open_ = false;
    bool writing_ = false;
    int32_t count_ = 0;
    uint32_t written_ = 0;
    size_t pixelOffset_ = kHeaderBytes;
    bool topDown_ = false;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeTgaFile() {
    return std::make_unique<ZarnTgaFile>();
}

}  // namespace board
