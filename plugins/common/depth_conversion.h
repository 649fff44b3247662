// The depths of libs/media/pixel_depth.h as plug-ins meet them: named by GUID, and refused with a message.
#pragma once

#include <string_view>

#include "libs/media/pixel_depth.h"

namespace plugin {

// Formats that only the image-sequence plug-ins know.
inline constexpr char kRgb48Format[] = "83CE39C4-1B1E-11d1-8AF0-00A0C91D299F";
inline constexpr char kYuv422Format[] = "A497F301-CD57-11d0-8A90-00A0C91D299F";

// Depth::None for any other format.
media::Depth DepthCodeFromFormat(std::string_view guid);

// Empty for a depth that has no format.
const char* FormatOfDepth(media::Depth depth);

// As media::ConvertDepth, but tells the user of a pair that is not supported.
bool ConvertPixelDepth(std::span<uint8_t> frame, int width, int height, media::Depth from, media::Depth to);

}  // namespace plugin
