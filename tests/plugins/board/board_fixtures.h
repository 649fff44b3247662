// Frames for the board's files, and their bytes as ffmpeg and the file's layout give them.
#pragma once

#include "tests/plugins/avi/avi_fixtures.h"

namespace test {

inline constexpr char kBoard[] = "ZarnFiler.vxf";
inline constexpr char kTenBit[] = "ec68878c-3734-11d4-b3ad-00e081109680";

// A board format: interlaced unless `progressive`, at 30000/1001.
ImageFormatStruct BoardFormat(std::string_view guid, int width, int height, bool progressive = false);

// One colour over a whole host RGBA frame.
Bytes Solid(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// Writes the frames through the plug-in; the name is what the plug-in made of `name`.
std::string WriteBoardClip(const std::string& name, const ImageFormatStruct& file,
                           const ImageFormatStruct& given, const Frames& frames);

}  // namespace test
