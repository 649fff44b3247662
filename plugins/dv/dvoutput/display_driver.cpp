/*
 * Picks the surface kinds that suit a frame format and fills a surface with a converted frame.
 * PreferredKinds looks up the frame's pixel layout in a fixed table, and CopyToSurface converts
 * the frame straight into the locked surface memory, with FormatOf naming the target format to the
 * converter. Only 16-bit RGB takes a detour, through a 32-bit copy that is packed by hand.
 */
#include "plugins/dv/dvoutput/display_driver.h"

#include <array>
#include <vector>

#include "callback/include/color_space.h"
#include "pluginhost/include/format_shape.h"

namespace dv {
namespace {

using enum SurfaceKind;
using media::PixelLayout;

struct Preference {
    PixelLayout layout;
    std::array<SurfaceKind, std::size(kSurfaceKinds)> kinds;
};

// Kinds of the frame's own colour family come first in each row, so a conversion between YUV and
// RGB is the last resort.
constexpr Preference kPreferences[] = {
    {PixelLayout::Yuy2, {Yuy2, Uyvy, Yv12, Rgb24, Rgb32, Rgb16}},
    {PixelLayout::Yuva, {Yuy2, Uyvy, Yv12, Rgb24, Rgb32, Rgb16}},
    {PixelLayout::Uyva, {Yuy2, Uyvy, Yv12, Rgb24, Rgb32, Rgb16}},
    {PixelLayout::Uyvy, {Uyvy, Yuy2, Yv12, Rgb24, Rgb32, Rgb16}},
    {PixelLayout::Yv12, {Yv12, Yuy2, Uyvy, Rgb24, Rgb32, Rgb16}},
    {PixelLayout::Bgr24, {Rgb24, Rgb32, Rgb16, Yuy2, Uyvy, Yv12}},
    {PixelLayout::Bgra32, {Rgb32, Rgb24, Rgb16, Yuy2, Uyvy, Yv12}},
    {PixelLayout::Rgb555, {Rgb16, Rgb24, Rgb32, Yuy2, Uyvy, Yv12}},
};

// Our 16-bit frames have five bits of green, a surface six.
void WriteRgb565(const ImageFormatStruct& format, int stride, const uint8_t* pixels, uint8_t* memory,
                 int pitch) {
    std::vector<uint32_t> rgb(static_cast<size_t>(format.Width) * format.Height);
    ConvertColorSpace(format.Guid, FormatId::kRgba, format.Width, format.Height, stride, 0, pixels,
                      rgb.data(), false);
    const uint32_t* source = rgb.data();
    for (int y = 0; y < format.Height; ++y, memory += pitch) {
        for (uint16_t& target : std::span(reinterpret_cast<uint16_t*>(memory), format.Width)) {
            const uint32_t pixel = *source++;
            // Keeps the top 5, 6 and 5 bits of red, green and blue: 0x00FF8040 gives 0xF800 |
            // 0x0400 | 0x0008 = 0xFC08.
            target =
                static_cast<uint16_t>((pixel >> 8 & 0xF800) | (pixel >> 5 & 0x07E0) | (pixel >> 3 & 0x001F));
        }
    }
}

}  // namespace

const char* FormatOf(SurfaceKind kind) {
    // Indexed by the enumerator's value, so the order must follow SurfaceKind.
    constexpr const char* kFormats[] = {FormatId::kYuy2Stride,  FormatId::kUyvyStride, FormatId::kRgb16Stride,
                                        FormatId::kRgb24Stride, FormatId::kRgbaStride, FormatId::kYv12};
    return kFormats[static_cast<int>(kind)];
}

std::span<const SurfaceKind> PreferredKinds(std::string_view guid) {
    const auto layout = PixelLayoutOf(guid);
    for (const Preference& preference : kPreferences) {
        if (preference.layout == layout) return preference.kinds;
    }
    return {};
}

bool CopyToSurface(Surface& surface, const ImageFormatStruct& format, int stride, const uint8_t* pixels) {
    // Checked before the memory is locked. A smaller frame leaves the rest of the surface as it
    // was.
    if (format.Width > surface.size.cx || format.Height > surface.size.cy) return false;
    return surface.Write([&](uint8_t* memory, int pitch) {
        if (surface.kind == Rgb16) return WriteRgb565(format, stride, pixels, memory, pitch);
        ConvertColorSpace(format.Guid, FormatOf(surface.kind), format.Width, format.Height, stride, pitch,
                          pixels, memory, false);
    });
}

}  // namespace dv
