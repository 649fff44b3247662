// Reading the board's files for the host.
#include <cstring>

#include "libs/media/text.h"
#include "plugins/board/board_formats.h"
#include "plugins/board/converter.h"
#include "plugins/board/sector_file.h"
#include "plugins/common/reading.h"

namespace board {
namespace {

constexpr char kTapeName[] = "Unknown Tape Source";
// The largest frame of the board, with a sector for a header.
constexpr int64_t kLargestSlot = int64_t{2048} * 1556 * 4 + kSector;

// Serves one open file. Each read fills the one slot buffer through the format object, and the
// pixels are then copied or converted from there into the host's buffer.
class BoardReader final : public plugin::Reader {
public:
    // The slot's size comes from Format(), which reads file_, so file_ must stay declared before
    // slot_.
    BoardReader(std::string path, ZarnMediaFile file, const ZarnFrameFileInfo& info)
        : path_(std::move(path)), file_(std::move(file)), info_(info), slot_(Format().SlotBytes()) {
        const int64_t pixels = int64_t{info_.Width} * info_.Height;
        if (info_.PixelFamily == Family::kYuv422) {
            // The first entry is the one nearest to the stored layout, the second is RGBA by
            // conversion. A 10-bit file is offered as 8-bit UYVY too, at 2 bytes a pixel.
            formats_ = {BoardFormat(FormatId::kUyvy, info_, pixels * 2),
                        BoardFormat(FormatId::kRgba, info_, pixels * 4)};
        } else if (info_.PixelFamily == Family::kBgr && info_.BitDepth == 8) {
            formats_ = {BoardFormat(FormatId::kRgb24, info_, pixels * 3),
                        BoardFormat(FormatId::kRgba, info_, pixels * 4)};
        } else if (info_.PixelFamily == Family::kBgra && info_.BitDepth == 8) {
            formats_ = {BoardFormat(FormatId::kRgba, info_, pixels * 4)};
        }
    }

    bool GetInfo(ReadingFileInfoStruct& info) override {
        // The constructor leaves the list empty for a layout it has no formats for, such as 10-bit
        // BGR; OpenReader relies on this answer.
        if (formats_.empty()) return false;
        media::CopyText(info.TapeName, kTapeName);
        info.Flags = FieldFlag::kFielded | FieldFlag::kEvenFirst;
        info.FrameCount = Format().FrameCount();
        // The host gets pointers into this object. They hold while the reader lives, because
        // neither the list nor the path changes after construction.
        info.ImageFormats = formats_.data();
        info.ImageFormatCount = static_cast<int32_t>(formats_.size());
        info.Path = path_.c_str();
        return true;
    }

    bool ReadFrame(ReadImageFrameStruct& request) override {
        const ImageFormatStruct& wanted = request.Requested;
        const bool yuv = info_.PixelFamily == Family::kYuv422;
        ImageFormatStruct& delivered = request.Delivered;
        // Starts from the format asked for with an image size of 0; Fits puts in the real width,
        // height and byte count.
        delivered = BoardFormat(media::FieldText(wanted.Guid), info_, 0);
        // Only 8-bit files can hand out UYVY as stored. A 10-bit file falls through to the
        // conversion below.
        if (wanted.Is(FormatId::kUyvy) && yuv && info_.BitDepth == 8)
            return Deliver(request, info_.Width, info_.Height, 2);
        if (wanted.Is(FormatId::kRgb24) && info_.PixelFamily == Family::kBgr)
            return Deliver(request, info_.Width, info_.Height, 3);
        // What passes here is RGBA from any offered layout, or UYVY from a 10-bit file.
        if (!wanted.Is(FormatId::kRgba) && !(wanted.Is(FormatId::kUyvy) && yuv)) return false;

        const auto size = ReductionOf(info_, wanted.Width, wanted.Height);
        const int bytesPerPixel = wanted.Is(FormatId::kRgba) ? 4 : 2;
        // The order saves work: a size that cannot be made or a buffer that is too small is
        // refused before the file is read.
        if (!size || !Fits(request, *size, bytesPerPixel) || !ReadSlot(request.Frame)) return false;
        if (bytesPerPixel == 4) {
            ToHostRgba(Pixels(), info_, *size, Format().RowsFromTop(), static_cast<uint8_t*>(request.Buffer));
        } else {
            TenBitToUyvy(Pixels(), info_, *size, static_cast<uint8_t*>(request.Buffer));
        }
        return true;
    }

private:
    ZarnFormatFile& Format() const { return *file_.Format(); }
    // Points into the shared slot, so what it shows is replaced by the next ReadSlot.
    const uint8_t* Pixels() const { return slot_.data() + Format().PixelOffset(); }

    bool ReadSlot(int32_t frame) { return Format().ReadFrame(slot_.data(), frame) == Result::kOk; }

    // Fills in the delivered size even when it returns false. For RGBA at 1920 by 1080 the buffer
    // must hold 1920 * 1080 * 4 = 8294400 bytes.
    bool Fits(ReadImageFrameStruct& request, const Reduction& size, int bytesPerPixel) const {
        const int64_t bytes = int64_t{size.width} * size.height * bytesPerPixel;
        ImageFormatStruct& delivered = request.Delivered;
        delivered.Width = size.width;
        delivered.Height = size.height;
        delivered.ImageSize = static_cast<int32_t>(bytes);
        return bytes <= request.BufferSize;
    }

    // The stored frame as it is, at the file's own size.
    bool Deliver(ReadImageFrameStruct& request, int width, int height, int bytesPerPixel) {
        if (!Fits(request, {width, height, 1}, bytesPerPixel) || !ReadSlot(request.Frame)) return false;
        const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
        // Row order is a question for BGR frames only, so UYVY rows are copied as they lie
        // whatever the format says.
        CopyRows(Pixels(), rowBytes, height, bytesPerPixel == 3 && Format().RowsFromTop(),
                 static_cast<uint8_t*>(request.Buffer));
        return true;
    }

    const std::string path_;
    ZarnMediaFile file_;
    const ZarnFrameFileInfo info_;
    SectorBuffer slot_;
    std::vector<ImageFormatStruct> formats_;
};

}  // namespace
}  // namespace board

using namespace board;

std::unique_ptr<plugin::Reader> plugin::OpenReader(const PluginPath& path, int&) {
    ZarnMediaFile file;
    ZarnFrameFileInfo info;
    if (file.Open(path.Text(), kReadAccess, info) != Result::kOk) return nullptr;
    const ZarnFrameFileInfo described = file.Format()->Info();
    const int64_t slot = static_cast<int64_t>(file.Format()->SlotBytes());
    // The stated frame size must equal the computed one, 6220800 bytes for 8-bit BGR at 1920 by
    // 1080, and must fit in the slot behind the pixel offset. The reader's buffer is only as large
    // as the slot, so a larger frame would be read past its end. The upper limit keeps a file's
    // header from asking for a huge buffer.
    const bool fits = FrameBytesOf(described.Width, described.Height, described.PixelFamily,
                                   described.BitDepth) == described.FrameBytes &&
                      described.FrameBytes <= slot - static_cast<int64_t>(file.Format()->PixelOffset()) &&
                      slot <= kLargestSlot;
    if (!fits) return nullptr;
    auto reader = std::make_unique<BoardReader>(path.Text(), std::move(file), described);
    // A file of a layout that the host cannot take is refused here, so that another reader may try it.
    ReadingFileInfoStruct offered;
    // Called only for its answer; the filled structure is dropped.
    return reader->GetInfo(offered) ? std::move(reader) : nullptr;
}
