// Pictures made and judged by ffmpeg and ImageMagick, and short ways to read and write them.
#pragma once

#include <gtest/gtest.h>

#include "callback/include/texts.h"
#include "callback/texts/sequences.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "plugins/common/depth_conversion.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"

namespace test {

using FormatId::kMono8;
using FormatId::kRgb24;
using FormatId::kRgba;
using FormatId::kRgba64;
using plugin::kRgb48Format;
using plugin::kYuv422Format;

// No depth's rows come to whole words.
inline constexpr int kWidth = 37, kHeight = 13;

struct Module {
    const char* file;
    std::string extension;
};
inline const Module kBmp{"bmpfile.vxf", "BMP"}, kTga{"tgafile.vxf", "tga"}, kSgi{"sgifile.vxf", "sgi"},
    kCineon{"cinfile.vxf", "cin"}, kDpx{"scanfile.vxf", "dpx"}, kRaw{"rawfile.vxf", "raw"};

// Makes "source.png", with both runs and detail and with varying alpha, and "opaque.png".
void MakeSource();
// A file's pixels as ImageMagick sees them after `options`: BGRA, bottom row first.
Bytes Judged(const std::string& name, const std::string& options = "");

// Bytes that differ from their neighbours and from seed to seed.
Bytes Noise(size_t count, int seed = 0);

// With the default extra data where the module needs some.
OwnedImageFormat FormatFor(const Module& module, std::string_view guid, int width = kWidth,
                           int height = kHeight);
// Writes one frame of the format `given` as "out.<extension>", which it answers.
std::string WriteStill(const Module& module, const ImageFormatStruct& file, std::string_view given,
                       const Bytes& frame);
// Empty when the file cannot be opened or read.
Bytes ReadStill(const Module& module, const std::string& name, std::string_view guid = kRgba);

// Has the next RAW file opened as one of this layout.
void StateRawLayout(int width, int height, std::vector<int> buttons = {});

void Patch(Bytes& file, size_t position, const Bytes& bytes);

}  // namespace test
