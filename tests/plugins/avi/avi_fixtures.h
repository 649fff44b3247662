// Clips made and judged by ffmpeg, and the writers called directly.
#pragma once

#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"

namespace test {

// A format of ours, and the options with which ffmpeg lays out frames in the same way.
struct RawLayout {
    const char* guid;
    const char* options;
};
inline constexpr RawLayout kRgba{FormatId::kRgba, "-vf vflip -pix_fmt bgra"};
inline constexpr RawLayout kRgb24{FormatId::kRgb24, "-vf vflip -pix_fmt bgr24"};
inline constexpr RawLayout kRgb16{FormatId::kRgb16, "-vf vflip -pix_fmt rgb555le"};
inline constexpr RawLayout kYuy2{FormatId::kYuy2, "-pix_fmt yuyv422"};
inline constexpr RawLayout kUyvy{FormatId::kUyvy, "-pix_fmt uyvy422"};
inline constexpr RawLayout kYv12{FormatId::kYv12, "-vf format=yuv420p,swapuv"};

// ffmpeg input options for a moving pattern with sharp edges, and for one with soft, fine texture.
std::string Pattern(int width, int height, int frameCount);
std::string Texture(int width, int height, int frameCount);
// `input` is a file's "-i name", or one of the above.
Frames Decode(const std::string& input, const RawLayout& layout, int frameCount);

ImageFormatStruct VideoFormat(std::string_view guid, int width, int height,
                              uint32_t flags = ImageFlag::kProgressive);
// The frame in an offered format, cut to what was delivered. `layout` replaces the offered field layouts.
Bytes Read(const ReadingFile& file, int frame, std::string_view guid,
           uint32_t layout = ImageFlag::kProgressive);

struct Compression {
    const char (&handler)[5] = "DIB ";
    int padding = 0;
    int keyFrameRate = 0;
    int dataRate = 0;
    bool audioLeads = false;
};
// With the settings block of aviio's writer.
OwnedImageFormat WithCompression(ImageFormatStruct format, const Compression& compression);

// Installs the fake codec "TINY" and returns its module.
HMODULE InstallTinyCodec();

}  // namespace test
