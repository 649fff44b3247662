// Formats whose records carry the length of a row, which may be more than its pixels need.
#pragma once

#include "pluginhost/include/formats.h"

namespace dv {

bool IsStrideFormat(std::string_view guid);

// Turns a packed format into its stride counterpart. False, changing nothing, when it has none or the row
// would be too short.
bool ToStrideFormat(ImageFormatStruct& format, int bytesPerLine);

}  // namespace dv
