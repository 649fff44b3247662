// BMP clips of the board: uncompressed bitmaps of its frame sizes, one file a frame.
#include "libs/media/bmp.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

// A file header of 14 bytes and an info header of 40, with the pixels right behind them.
constexpr size_t kHeaderBytes = 54;

// Describe or StartWriting fixes info_ and bitCount_ when a clip is opened, and the frame methods
// rely on both. A slot is the image of a whole file, header included.
class ZarnBmpFile final : public StillFormatFile {
public:
    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!Reading()) return Result::kNotOpen;
        uint64_t size = 0;
        if (!ReadWhole(slot, frame, size)) return Result::kFrameFailed;
        media::BmpHeader header;
        // Each file of the clip must have the size, depth and pixel offset that Describe found,
        // since the caller works with one layout for all frames.
        const bool same =
            media::ParseBmpHeader({slot, static_cast<size_t>(size)}, header) == media::BmpError::None &&
            header.width == info_.Width && header.height == info_.Height && header.bitCount == bitCount_ &&
            header.pixelOffset == kHeaderBytes && !header.bitFields;
        // Taken from each file, so the row order may differ between frames of one clip.
        topDown_ = header.topDown;
        return same ? Result::kOk : Result::kFrameFailed;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!Writing()) return Result::kNotOpen;
        const std::vector<uint8_t> header = media::BuildBmpHeader(info_.Width, info_.Height, 24);
        auto* bytes = const_cast<uint8_t*>(slot);
        // Overwrites the slot's first 54 bytes in spite of its const; the pixels must already lie
        // behind them.
        std::ranges::copy(header, bytes);
        // Writes the exact file length, not the rounded slot: 1,049,814 bytes for a frame of
        // 1,049,760.
        return Append({bytes, kHeaderBytes + PixelBytes()});
    }

    size_t PixelOffset() const override { return kHeaderBytes; }
    size_t SlotBytes() const override { return RoundUpToSector(kHeaderBytes + PixelBytes()); }

private:
    // The board's widths need no row padding.
    size_t PixelBytes() const { return static_cast<size_t>(info_.Width) * info_.Height * bitCount_ / 8; }

    uint32_t Describe(const SectorFile& file, const ZarnFrameFileInfo& info) override {
        media::Bytes head(static_cast<size_t>(std::min<uint64_t>(file.Size(), 1024)));
        if (!file.ReadAt(0, head)) return Result::kBmpDepthRefused;
        media::BmpHeader header;
        // The info header starts at byte 14; the minimum keeps the subspan valid for a shorter
        // file, which the next check refuses.
        const media::BmpError error =
            media::ParseDibHeader(media::ByteSpan(head).subspan(std::min<size_t>(14, head.size())), header);
        // Must come before the offset is read at byte 10 below.
        if (head.size() < kHeaderBytes || head[0] != 'B' || head[1] != 'M') return Result::kBmpDepthRefused;
        if (error == media::BmpError::Rle8 || error == media::BmpError::Rle4 || header.bitFields)
            return Result::kBmpCompressed;
        if (header.bitCount != 24 && header.bitCount != 32) return Result::kBmpDepthRefused;
        if (!IsBoardSize(header.width, header.height)) return Result::kBmpSizeRefused;
        // Any other pixel offset gets this result, since ReadFrame and PixelOffset count on 54.
        if (media::ByteReader(media::ByteSpan(head).subspan(10)).U32() != kHeaderBytes)
            return Result::kBmpHasPalette;
        // Set before PixelBytes is used below, as are the width and height.
        bitCount_ = header.bitCount;
        info_ = info;
        info_.FileKind = Kind::kBmp;
        info_.Width = header.width;
        info_.Height = header.height;
        info_.PixelFamily = bitCount_ == 24 ? Family::kBgr : Family::kBgra;
        info_.FrameBytes = static_cast<int32_t>(PixelBytes());
        info_.StoredFrameBytes = static_cast<int32_t>(file.Size());
        info_.BitDepth = 8;
        info_.Reserved36 = 0;
        // Refuses a file that ends before its last pixel.
        if (file.Size() < kHeaderBytes + PixelBytes()) return Result::kBmpSizeRefused;
        topDown_ = header.topDown;
        return Result::kOk;
    }

    uint32_t StartWriting(const ZarnFrameFileInfo& info) override {
        if (!IsBoardSize(info.Width, info.Height) || info.BitDepth != 8 || info.PixelFamily != Family::kBgr)
            return Result::kUnsupported;
        info_ = info;
        info_.FileKind = Kind::kBmp;
        // PixelBytes depends on this, and an earlier clip may have left it at 32.
        bitCount_ = 24;
        return Result::kOk;
    }

    int bitCount_ = 24;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeBmpFile() {
    return std::make_unique<ZarnBmpFile>();
}

}  // namespace board
