// Writing the host's frames into the board's files.
#include <cstring>

#include "callback/include/texts.h"
#include "callback/texts/board.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "plugins/board/board_formats.h"
#include "plugins/board/converter.h"
#include "plugins/board/sector_file.h"
#include "plugins/common/output_file.h"
#include "plugins/common/writing.h"

namespace board {
namespace {

// A name that holds none of these anywhere becomes a MOV data file; one that does keeps its own last
// extension, which picks the format.
constexpr std::string_view kFormatMarks[] = {".mov", ".MOV", ".tga", ".TGA", ".yuv", ".YUV"};
constexpr char kDefaultExtension[] = ".MOV";
// Of the board's format flags, one that the formats of a 10-bit file go without.
constexpr uint32_t kTenBitFileFlag = 0x40;

// TGA sequences hold 8-bit BGR frames only, YUV files YUV 4:2:2 ones: another colour mode is refused with
// its cause.
bool TakesColorMode(std::string_view path, const ZarnFrameFileInfo& info) {
    const std::string_view extension = media::ExtensionOf(path);
    TextId refusal{};
    // The case of the extension does not matter here, whereas the marks above match only in the
    // spellings listed.
    if (media::EqualNoCase(extension, "tga") && (info.PixelFamily != Family::kBgr || info.BitDepth != 8))
        refusal = Text::TgaOnlyEightBitColor;
    else if (media::EqualNoCase(extension, "yuv") && info.PixelFamily != Family::kYuv422)
        refusal = Text::YuvOnlyYuvColor;
    else
        return true;
    MyMessageBox(refusal, std::string(path).c_str(), "", kWarningBox);
    plugin::ToldUserWhyNotOpened();
    return false;
}

// "clip" becomes "clip.MOV" and "clip.avi" becomes "clip.avi.MOV". "clip.mov.bmp" holds a mark, so
// it stays as it is and is written as BMP.
std::string OutputName(std::string_view path) {
    for (const std::string_view mark : kFormatMarks)
        if (path.find(mark) != std::string_view::npos) return std::string(path);
    return std::string(path) + kDefaultExtension;
}

// Turns the host's format into the description that a new file is opened with. Only RGB24, UYVY
// and the 10-bit layout can set up a file; RGBA gives nothing, although the writer takes RGBA
// frames later.
std::optional<ZarnFrameFileInfo> DescriptionOf(const ImageFormatStruct& format) {
    ZarnFrameFileInfo info;
    info.Width = format.Width;
    info.Height = format.Height;
    info.FieldMode = format.Flags & ImageFlag::kProgressive ? 1 : 2;
    info.Scale = format.Scale;
    info.Rate = format.Rate;
    if (format.Is(FormatId::kRgb24)) {
        info.BitDepth = 8;
        info.PixelFamily = Family::kBgr;
    } else if (format.Is(FormatId::kUyvy) || format.Is(kTenBitGuid)) {
        info.BitDepth = format.Is(kTenBitGuid) ? 10 : 8;
        info.PixelFamily = Family::kYuv422;
    } else {
        return std::nullopt;
    }
    const int64_t bytes = FrameBytesOf(info.Width, info.Height, info.PixelFamily, info.BitDepth);
    // Half the 32-bit range leaves room for rounding up to a sector, so the cast of the slot size
    // below cannot overflow.
    if (bytes <= 0 || bytes > INT32_MAX / 2) return std::nullopt;
    info.FrameBytes = static_cast<int32_t>(bytes);
    // For BGR at 720 by 486 a frame has 1049760 bytes and its slot 2051 sectors, 1050112 bytes.
    info.StoredFrameBytes = static_cast<int32_t>(RoundUpToSector(static_cast<uint64_t>(bytes)));
    info.Tail[9] = 4;
    return info;
}

// The host's format in which the file's frames arrive unchanged.
const char* OwnGuidOf(const ZarnFrameFileInfo& info) {
    // WriteFrame compares the incoming format with this one to choose between copying and
    // converting.
    if (info.PixelFamily == Family::kBgr) return FormatId::kRgb24;
    return info.BitDepth == 10 ? kTenBitGuid : FormatId::kUyvy;
}

// Puts each host frame into one reused slot buffer, copied or converted, and has the format object
// append it. Finish closes the file and reports whether that worked.
class BoardWriter final : public plugin::Writer {
public:
    // slot_ is sized through Format(), so file_ must be initialised first; the order of the
    // members below ensures it.
    BoardWriter(ZarnMediaFile file, const ZarnFrameFileInfo& info)
        : file_(std::move(file)), info_(info), slot_(Format().SlotBytes()) {
        const int64_t pixels = int64_t{info_.Width} * info_.Height;
        // A 10-bit file takes its own layout and RGBA, not 8-bit frames.
        if (info_.IsTenBit()) {
            // Entry by entry, marks_ belongs to formats_: the two must keep the same length and
            // order, since the host gets both lists with a single count. The mark falls on RGBA
            // for YUV files and on RGB24 for BGR files.
            formats_ = {BoardFormat(kTenBitGuid, info_, info_.FrameBytes),
                        BoardFormat(FormatId::kRgba, info_, pixels * 4)};
            marks_ = {0, 1};
            // Working space at 2 bytes a pixel for the conversion from RGBA, 4147200 bytes at 1920
            // by 1080. It stays empty for the other layouts.
            scratch_.resize(static_cast<size_t>(pixels) * 2);
            for (ImageFormatStruct& format : formats_) format.Flags &= ~kTenBitFileFlag;
        } else if (info_.PixelFamily == Family::kYuv422) {
            formats_ = {BoardFormat(FormatId::kUyvy, info_, info_.FrameBytes),
                        BoardFormat(FormatId::kRgba, info_, pixels * 4)};
            marks_ = {0, 1};
        } else {
            formats_ = {BoardFormat(FormatId::kRgb24, info_, info_.FrameBytes),
                        BoardFormat(FormatId::kRgba, info_, pixels * 4)};
            marks_ = {1, 0};
        }
    }

    bool GetInfo(WritingFileInfoStruct& info) override {
        // The lists are not changed after construction, so these pointers hold as long as the
        // writer does.
        info.ImageFormats = formats_.data();
        info.ImageFormatCount = static_cast<int32_t>(formats_.size());
        info.Flags = FieldFlag::kFielded | FieldFlag::kEvenFirst;
        info.ImageFormatMarks = marks_.data();
        return true;
    }

    bool WriteFrame(WriteNextVideoFrameStruct& frame) override {
        const ImageFormatStruct& format = frame.Format;
        // Nothing is scaled on writing: a frame must have exactly the size of the file.
        if (format.Width != info_.Width || format.Height != info_.Height) return false;
        const auto* pixels = static_cast<const uint8_t*>(frame.Buffer);
        // The bytes of the slot before this offset are not frame data; pixels must start behind
        // them.
        uint8_t* target = slot_.data() + Format().PixelOffset();
        if (format.Is(OwnGuidOf(info_))) {
            if (!Holds(frame, info_.FrameBytes)) return false;
            if (info_.PixelFamily == Family::kBgr) {
                // BGR goes row by row because the host stores the bottom row first and some
                // formats want the top one first.
                CopyRows(pixels, static_cast<size_t>(info_.Width) * 3, info_.Height, Format().RowsFromTop(),
                         target);
            } else {
                // Both YUV depths come here. Their rows need no turning, so the frame is copied in
                // one piece.
                std::memcpy(target, pixels, static_cast<size_t>(info_.FrameBytes));
            }
        } else if (format.Is(FormatId::kRgba)) {
            if (!Holds(frame, int64_t{info_.Width} * info_.Height * 4)) return false;
            FromHostRgba(pixels, info_, Format().RowsFromTop(), target, scratch_.data());
        } else {
            return false;
        }
        // Frames are appended in the order of the calls.
        return Format().WriteFrame(slot_.data(), kNextFrame) == Result::kOk;
    }

    // A file that was closed before gives kNotOpen, so a second Finish returns false.
    bool Finish() override { return file_.Close() == Result::kOk; }

private:
    ZarnFormatFile& Format() const { return *file_.Format(); }

    // A count of zero or less is taken as not stated and passes. A positive one must cover the
    // frame: 8294400 bytes for RGBA at 1920 by 1080.
    static bool Holds(const WriteNextVideoFrameStruct& frame, int64_t bytes) {
        return frame.ByteCount <= 0 || frame.ByteCount >= bytes;
    }

    ZarnMediaFile file_;
    const ZarnFrameFileInfo info_;
    SectorBuffer slot_;
    std::vector<uint8_t> scratch_;
    std::vector<ImageFormatStruct> formats_;
    std::vector<uint8_t> marks_;
};

}  // namespace
}  // namespace board

using namespace board;

std::unique_ptr<plugin::Writer> plugin::OpenWriter(OpenFileForWriteStruct& request) {
    // The order matters. The path gets its final name first, because the colour mode check and the
    // choice of format both go by its extension. The output path is claimed last, so a refused
    // colour mode claims nothing.
    auto info = DescriptionOf(request.ImageFormat);
    if (!info || !request.Path->Assign(OutputName(request.Path->Text())) ||
        !TakesColorMode(request.Path->Text(), *info) || !ClaimOutputPath(request, "")) {
        return nullptr;
    }
    ZarnMediaFile file;
    // Open takes the description by reference, so the writer below gets it with whatever the
    // format object changed in it.
    if (file.Open(request.Path->Text(), kWriteAccess, *info) != Result::kOk) return nullptr;
    return std::make_unique<BoardWriter>(std::move(file), *info);
}
