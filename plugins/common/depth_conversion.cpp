/*
 * Translates between format GUIDs and pixel depths, and converts a frame within its own buffer.
 * Both lookups search the same table, so an added entry works in both directions.
 */
#include "plugins/common/depth_conversion.h"

#include "callback/include/texts.h"
#include "pluginhost/include/formats.h"

namespace plugin {

using media::Depth;

namespace {

constexpr std::pair<const char*, Depth> kDepths[] = {
    {FormatId::kMono8, Depth::Grey},  {FormatId::kRgb16, Depth::Rgb555}, {FormatId::kRgb24, Depth::Rgb24},
    {FormatId::kRgba, Depth::Rgba32}, {kRgb48Format, Depth::Rgb48},      {FormatId::kRgba64, Depth::Rgba64},
    {kYuv422Format, Depth::Yuv422}};

}  // namespace

Depth DepthCodeFromFormat(std::string_view guid) {
    for (const auto& [known, depth] : kDepths) {
        // This compares the text, not the pointers, and upper and lower case differ.
        if (guid == known) return depth;
    }
    return Depth::None;
}

const char* FormatOfDepth(Depth depth) {
    for (const auto& [guid, known] : kDepths) {
        if (depth == known) return guid;
    }
    return "";
}

bool ConvertPixelDepth(std::span<uint8_t> frame, int width, int height, Depth from, Depth to) {
    // The pair is checked before any pixel is touched, so a refused frame is left as it was. The
    // message box holds up the calling thread until it is answered. If the conversion itself
    // returns false, no message appears.
    if (CanConvertDepth(from, to)) return ConvertDepth(frame, width, height, from, to);
    MessageBoxA(GetForegroundWindow(),
                "The specified color space is not supported by the current version of Ondrel software",
                "Ondrel Color Convertor", kWarningBox);
    return false;
}

}  // namespace plugin
