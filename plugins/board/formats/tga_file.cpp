// TGA clips of the board: uncompressed 24-bit pictures of its frame sizes, one file a frame.
#include "libs/media/tga.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

constexpr size_t kHeaderBytes = 18;
// The second header size that Matches accepts, and the room that SlotBytes leaves ahead of the
// pixels.
constexpr size_t kPaddedHeaderBytes = 512;
// Bit 5 of the TGA descriptor byte; without it rows run from the bottom up.
constexpr uint8_t kTopRowFirst = 0x20;

// The fields add up to kHeaderBytes, which WriteFrame counts on when it gives the file's length.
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

// A slot holds the file as it is on disk, header included. The pixels are not moved; PixelOffset
// and RowsFromTop say how to find them.
class ZarnTgaFile final : public StillFormatFile {
public:
    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!Reading()) return Result::kNotOpen;
        uint64_t size = 0;
        if (!ReadWhole(slot, frame, size)) return Result::kFrameFailed;
        const auto header = media::ParseTgaHeader({slot, static_cast<size_t>(size)});
        if (!header || !Matches(*header, size)) return Result::kFrameFailed;
        // Files of one clip may differ in offset and row order, so both values belong to the frame
        // read last.
        pixelOffset_ = header->pixelOffset;
        topDown_ = header->topDown;
        return Result::kOk;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!Writing()) return Result::kNotOpen;
        const media::Bytes header = BuildHeader(info_.Width, info_.Height);
        auto* bytes = const_cast<uint8_t*>(slot);
        // The header goes over the first 18 bytes of the caller's slot, so the slot must be
        // writable and its pixels must start at byte 18, as PixelOffset says after StartWriting.
        std::ranges::copy(header, bytes);
        return Append({bytes, kHeaderBytes + PixelBytes()});
    }

    size_t PixelOffset() const override { return pixelOffset_; }
    // A 720 x 486 picture has 1,049,760 bytes of pixels; with 512 more and rounding up to 512-byte
    // sectors the slot is 1,050,624.
    size_t SlotBytes() const override { return RoundUpToSector(kPaddedHeaderBytes + PixelBytes()); }

private:
    size_t PixelBytes() const { return static_cast<size_t>(info_.Width) * info_.Height * 3; }

    bool Matches(const media::TgaHeader& header, uint64_t size) const {
        // Compares with info_, so width and height must be set there before the call. With an
        // 18-byte header, a 720 x 486 file may have 1,049,778 bytes, or 1,050,272 when padded.
        return header.shape.width == info_.Width && header.shape.height == info_.Height &&
               header.pixelBits == 24 && !header.runLength && !header.indexed && header.interleave == 1 &&
               (size == header.pixelOffset + PixelBytes() || size == kPaddedHeaderBytes + PixelBytes());
    }

    uint32_t Describe(const SectorFile& file, const ZarnFrameFileInfo& info) override {
        media::Bytes head(kPaddedHeaderBytes);
        const uint64_t size = file.Size();
        // A file shorter than 512 bytes is read only as far as it goes.
        head.resize(static_cast<size_t>(std::min<uint64_t>(size, head.size())));
        if (!file.ReadAt(0, head)) return Result::kTgaNotTrueColour;
        const auto header = media::ParseTgaHeader(head);
        // Type 2 is uncompressed true colour. The byte is looked at only after the header has
        // parsed.
        if (!header || header->indexed || header->runLength || head[2] != 2) return Result::kTgaNotTrueColour;
        if (header->pixelBits != 24) return Result::kTgaNot24Bits;
        if (!IsBoardSize(header->shape.width, header->shape.height)) return Result::kTgaSizeRefused;
        info_ = info;
        // Set ahead of Matches and PixelBytes, which both work from these two.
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
        return Result::kOk;
    }

    uint32_t StartWriting(const ZarnFrameFileInfo& info) override {
        if (!IsBoardSize(info.Width, info.Height) || info.BitDepth != 8 || info.PixelFamily != Family::kBgr)
            return Result::kUnsupported;
        info_ = info;
        info_.FileKind = Kind::kTga;
        pixelOffset_ = kHeaderBytes;
        topDown_ = true;
        return Result::kOk;
    }

    size_t pixelOffset_ = kHeaderBytes;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeTgaFile() {
    return std::make_unique<ZarnTgaFile>();
}

}  // namespace board
