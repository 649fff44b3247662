// From format GUIDs and records to the picture shapes of libs/media.
#pragma once

#include <optional>

#include "libs/media/picture.h"
#include "pluginhost/include/format_catalogue.h"

struct FormatLayout {
    const char* guid;
    const char* strideGuid;
    media::PixelLayout layout;
};

// A layout's own GUID comes first. PVD is UYVY under another name.
inline constexpr FormatLayout kFormatLayouts[] = {
    {FormatId::kRgba, FormatId::kRgbaStride, media::PixelLayout::Bgra32},
    {FormatId::kRgb24, FormatId::kRgb24Stride, media::PixelLayout::Bgr24},
    {FormatId::kRgb16, FormatId::kRgb16Stride, media::PixelLayout::Rgb555},
    {FormatId::kRgba64, nullptr, media::PixelLayout::Bgra64},
    {FormatId::kMono8, nullptr, media::PixelLayout::Grey},
    {FormatId::kYuy2, FormatId::kYuy2Stride, media::PixelLayout::Yuy2},
    {FormatId::kUyvy, FormatId::kUyvyStride, media::PixelLayout::Uyvy},
    {FormatId::kPvd, FormatId::kPvdStride, media::PixelLayout::Uyvy},
    {FormatId::kYuva, FormatId::kYuvaStride, media::PixelLayout::Yuva},
    {FormatId::kUyva, FormatId::kUyvaStride, media::PixelLayout::Uyva},
    {FormatId::kOtherYuva, nullptr, media::PixelLayout::Vuya},
    {FormatId::kYuv444, FormatId::kYuv444Stride, media::PixelLayout::Yuv444},
    {FormatId::kYv12, nullptr, media::PixelLayout::Yv12},
    {FormatId::kYuv411a, FormatId::kYuv411aStride, media::PixelLayout::Yuv411},
    {FormatId::kYuv411b, FormatId::kYuv411bStride, media::PixelLayout::Yvu411},
};

// Nothing for compressed and unknown formats.
inline std::optional<media::PixelLayout> PixelLayoutOf(std::string_view guid) {
    for (const FormatLayout& row : kFormatLayouts) {
        if (guid == row.guid || (row.strideGuid && guid == row.strideGuid)) return row.layout;
    }
    return std::nullopt;
}

inline const char* GuidOf(media::PixelLayout layout) {
    for (const FormatLayout& row : kFormatLayouts) {
        if (row.layout == layout) return row.guid;
    }
    return "";
}

// "Even field first" is the top field first.
constexpr media::FieldStorage StackedFields(bool evenFirst) {
    return evenFirst ? media::FieldStorage::StackedTopFirst : media::FieldStorage::StackedBottomFirst;
}

// A frame whose flags name both field layouts is interleaved.
inline bool IsStacked(const ImageFormatStruct& format) {
    return (format.Flags & (ImageFlag::kStacked | ImageFlag::kInterleaved)) == ImageFlag::kStacked;
}

// How a frame in this format lies in memory. `evenFirst` matters only when its fields are stacked.
inline std::optional<media::PictureShape> ShapeOf(const ImageFormatStruct& format, bool evenFirst = false) {
    const auto layout = PixelLayoutOf(format.Guid);
    if (!layout || !media::IsSanePictureSize(format.Width, format.Height)) return std::nullopt;
    media::PictureShape shape{*layout, format.Width, format.Height};
    if (FormatHasStride(format.Guid) && format.Pitch > 0) shape.pitch = static_cast<size_t>(format.Pitch);
    if (shape.pitch > static_cast<size_t>(INT32_MAX / format.Height)) return std::nullopt;
    if (IsStacked(format)) shape.fields = StackedFields(evenFirst);
    return shape;
}
