// The formats in which the frames of a file are read and written, best first.
#pragma once

#include <array>

#include "libs/media/picture.h"
#include "pluginhost/include/formats.h"

namespace plugin::avi {

using FormatOrder = std::array<const char*, 8>;

// Each row holds the same eight formats and differs only in their order, with the file's own
// layout first so that its frames need no conversion. A row with fewer entries would still compile
// and leave null pointers at its end.
constexpr FormatOrder FormatsForReading(media::PixelLayout layout) {
    using namespace FormatId;
    switch (layout) {
        case media::PixelLayout::Yuy2: return {kYuy2, kUyvy, kYuva, kUyva, kYv12, kRgb24, kRgba, kRgb16};
        case media::PixelLayout::Uyvy: return {kUyvy, kYuy2, kYuva, kUyva, kYv12, kRgb24, kRgba, kRgb16};
        case media::PixelLayout::Yv12: return {kYv12, kYuy2, kUyvy, kYuva, kUyva, kRgb24, kRgba, kRgb16};
        case media::PixelLayout::Yuva: return {kYuva, kUyva, kUyvy, kYuy2, kYv12, kRgb24, kRgba, kRgb16};
        case media::PixelLayout::Uyva: return {kUyva, kYuva, kUyvy, kYuy2, kYv12, kRgb24, kRgba, kRgb16};
        case media::PixelLayout::Rgb555: return {kRgb16, kRgb24, kRgba, kYuy2, kUyvy, kYuva, kUyva, kYv12};
        case media::PixelLayout::Bgr24: return {kRgb24, kRgba, kYuy2, kUyvy, kYuva, kUyva, kRgb16, kYv12};
        // Every layout not named above is treated like 32-bit RGB.
        default: return {kRgba, kRgb24, kYuy2, kUyvy, kYuva, kUyva, kRgb16, kYv12};
    }
}

constexpr FormatOrder FormatsForWriting(media::PixelLayout layout) {
    FormatOrder order = FormatsForReading(layout);
    // For planar files the writer prefers UYVY to YUY2 as the second choice; the other layouts
    // keep the reading order.
    if (layout == media::PixelLayout::Yv12) std::swap(order[1], order[2]);
    return order;
}

// Compressed formats come first, and each layout with a stride stands ahead of its plain form.
inline constexpr const char* kFormatsFromJpeg[] = {
    FormatId::kJfif422,    FormatId::kDvm422, FormatId::kYuy2Stride,  FormatId::kYuy2,
    FormatId::kUyvyStride, FormatId::kUyvy,   FormatId::kPvdStride,   FormatId::kPvd,
    FormatId::kYuva,       FormatId::kUyva,   FormatId::kRgb24Stride, FormatId::kRgbaStride,
    FormatId::kRgb24,      FormatId::kRgba,   FormatId::kRgb16Stride, FormatId::kRgb16};

}  // namespace plugin::avi
