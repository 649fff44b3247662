// Cineon and DPX clips written by the board: one file a frame of three 10-bit channels in 32-bit words.
#include "libs/media/dpx.h"
#include "libs/media/film_pixels.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/formats/still_sequence.h"

namespace board {
namespace {

constexpr int kFrameDigits = 6;
constexpr size_t kCineonHeaderBytes = 26'624;
constexpr size_t kCineonFieldBytes = 5'892;
constexpr size_t kDpxOrientationAt = 768;
constexpr size_t kDpxTransferAt = 801;  // and the colorimetry behind it
constexpr uint8_t kBt709 = 6;

// The board's own Cineon header: packing 5 (left-justified words), top row first.
media::Bytes BuildCineonHeader(const ZarnFrameFileInfo& info, const std::string& clip) {
    media::ByteWriter out(std::endian::big);
    out.U32(0x802A5FD7);
    out.U32(kCineonHeaderBytes);
    out.U32(192);
    out.U32(2824);
    out.U32(2048);
    out.U32(static_cast<uint32_t>(uint64_t{static_cast<uint32_t>(info.Width)} * info.Height * 4 +
                                  kCineonHeaderBytes));
    out.Text("V4.5", 8);
    out.Text(clip, 100);
    out.Text("2001:99:99", 12);
    out.Text("99:99:99999", 12);
    out.Zeros(192 - out.Size());
    out.U8(0);  // orientation
    out.U8(3);  // channels
    out.Zeros(2);
    for (uint8_t channel = 0; channel < 3; ++channel) {
        out.U8(channel);
        out.U8(0);
        out.U8(10);
        out.U8(0);
        out.U32(static_cast<uint32_t>(info.Width));
        out.U32(static_cast<uint32_t>(info.Height));
        for (const uint32_t value : {0u, 0u, 0x400u, 0x400u}) out.U32(value);
    }
    out.Zeros(680 - out.Size());
    out.U8(0);  // interleave
    out.U8(5);  // packing
    out.U8(0);
    out.U8(0);
    out.U32(0);
    out.U32(0);
    out.Zeros(kCineonFieldBytes - out.Size());
    out.Zeros(kCineonHeaderBytes - out.Size());
    return out.Take();
}

// Blue-green-red rows of the host, bottom first, as 16-bit blue, green, red, alpha rows from the top.
void WidenRows(const uint8_t* rows, int width, int height, bool topFirst, std::vector<uint8_t>& wide) {
    wide.resize(static_cast<size_t>(width) * height * 8);
    uint8_t* out = wide.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows + static_cast<size_t>(topFirst ? height - 1 - y : y) * width * 3;
        for (int x = 0; x < width * 3; x += 3, out += 8) {
            for (int c = 0; c < 3; ++c) out[2 * c] = out[2 * c + 1] = row[x + c];
            out[6] = out[7] = 0xFF;
        }
    }
}

class ZarnFilmFile final : public ZarnFormatFile {
public:
    explicit ZarnFilmFile(bool dpx) : dpx_(dpx) {}

    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        if (open_) return Result::kAlreadyOpen;
        // Nothing offers their frames to the host: they are written only.
        if (access == kReadAccess) return Result::kUnsupported;
        if (info.PixelFamily != Family::kBgr || info.BitDepth != 8 || info.Width <= 0 || info.Height <= 0)
            return Result::kUnsupported;
        info_ = info;
        path_ = path;
        name_ = media::SequenceName(path, kFrameDigits);
        open_ = true;
        return Result::kOk;
    }

    uint32_t ReadFrame(uint8_t*, int32_t) override { return Result::kNotOpen; }

    uint32_t WriteFrame(const uint8_t* slot, int32_t frame) override {
        if (!open_) return Result::kNotOpen;
        const uint32_t number = frame == kNextFrame ? written_ : static_cast<uint32_t>(frame);
        const media::StillShape shape{info_.Width, info_.Height, media::Depth::Rgba32};
        // Both headers say that the top row comes first, left to right, as readers expect.
        WidenRows(slot, info_.Width, info_.Height, true, wide_);
        media::Bytes file =
            dpx_ ? media::BuildDpxHeader(shape, {.path = path_}) : BuildCineonHeader(info_, path_);
        // The board's frames are video, not film scans.
        if (dpx_) {
            file[kDpxOrientationAt] = file[kDpxOrientationAt + 1] = 0;
            file[kDpxTransferAt] = file[kDpxTransferAt + 1] = kBt709;
        }
        const size_t header = file.size();
        file.resize(header + shape.Bytes());
        media::PackFilmPixels(shape, wide_, media::MutableByteSpan(file).subspan(header));
        if (!WriteWholeFile(name_.PathOf(number), file)) return Result::kFrameFailed;
        if (frame == kNextFrame) ++written_;
        return Result::kOk;
    }

    uint32_t Close() override {
        if (!open_) return Result::kNotOpen;
        open_ = false;
        return Result::kOk;
    }

    int32_t FrameCount() const override { return 0; }
    const ZarnFrameFileInfo& Info() const override { return info_; }
    size_t SlotBytes() const override { return RoundUpToSector(static_cast<uint64_t>(info_.FrameBytes)); }

private:
    const bool dpx_;
    ZarnFrameFileInfo info_;
    std::string path_;
    media::SequenceName name_{""};
    bool open_ = false;
    uint32_t written_ = 0;
    std::vector<uint8_t> wide_;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeCineonFile() {
    return std::make_unique<ZarnFilmFile>(false);
}

std::unique_ptr<ZarnFormatFile> MakeDpxFile() {
    return std::make_unique<ZarnFilmFile>(true);
}

}  // namespace board
