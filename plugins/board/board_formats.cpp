/*
 * Describes a board file's picture as a host image format: size, rate, field flag and a
 * description chosen by format name. BoardFormat takes its rate through TakeRateOf, which accepts
 * file rates on two scales and otherwise falls back to 24 frames a second.
 */
#include "plugins/board/board_formats.h"

#include "libs/media/text.h"

namespace board {
namespace {

constexpr int32_t kDefaultScale = 1000;
constexpr int32_t kDefaultRate = 24000;

std::string_view DescriptionOf(std::string_view guid, const ZarnFrameFileInfo& file) {
    if (guid == FormatId::kUyvy) return file.IsTenBit() ? "guid_YUV422_10BIT" : "guidYUV422_UYVY";
    if (guid == kTenBitGuid) return "guid_YUV422_10BIT";
    if (guid == FormatId::kRgb24) return "guidRGB_24";
    return "guidRGBA_32";
}

}  // namespace

void TakeRateOf(const ZarnFrameFileInfo& file, ImageFormatStruct& format) {
    // Rate and scale are replaced together: 25 over 1 becomes 24000 over 1000, not 25 over 1000.
    const bool known = file.Scale == 1000 || file.Scale == 1001;
    format.Scale = known ? file.Scale : kDefaultScale;
    format.Rate = known ? file.Rate : kDefaultRate;
}

ImageFormatStruct BoardFormat(std::string_view guid, const ZarnFrameFileInfo& file, int64_t imageBytes) {
    ImageFormatStruct format;
    format.Width = file.Width;
    format.Height = file.Height;
    media::CopyText(format.Guid, guid);
    TakeRateOf(file, format);
    format.ImageSize = static_cast<int32_t>(imageBytes);
    format.Flags =
        kBoardFormatFlags | (file.FieldMode == 2 ? ImageFlag::kInterleaved : ImageFlag::kProgressive);
    media::CopyText(format.Description, DescriptionOf(guid, file));
    return format;
}

}  // namespace board
