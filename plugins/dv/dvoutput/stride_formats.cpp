#include "plugins/dv/dvoutput/stride_formats.h"

#include <algorithm>

#include "libs/media/text.h"
#include "pluginhost/include/format_shape.h"

namespace dv {

bool IsStrideFormat(std::string_view guid) {
    return FormatHasStride(guid) || guid == FormatId::kYv12;
}

bool ToStrideFormat(ImageFormatStruct& format, int bytesPerLine) {
    if (bytesPerLine < ImageBytesPerLine(format)) return false;
    if (!IsStrideFormat(format.Guid)) {
        const auto* row =
            std::ranges::find_if(kFormatLayouts, [&](auto& each) { return format.Is(each.guid); });
        if (row == std::end(kFormatLayouts) || !row->strideGuid) return false;
        media::CopyText(format.Guid, row->strideGuid);
        media::CopyText(format.Description, MakeImageFormat(format.Guid, 0, 0).Description);
    }
    format.Pitch = bytesPerLine;
    return true;
}

}  // namespace dv
