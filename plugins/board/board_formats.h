// The host's formats that the board's files offer and take, and the writer's descriptor.
#pragma once

#include <string_view>

#include "pluginhost/include/formats.h"
#include "plugins/board/frame_file.h"

namespace board {

// The host's name of the 10-bit layout, which the board's files store as they are.
inline constexpr char kTenBitGuid[] = "ec68878c-3734-11d4-b3ad-00e081109680";

// The image flags of the board's formats: the alpha bytes carry nothing.
inline constexpr uint32_t kBoardFormatFlags = 0x40 | ImageFlag::kAlphaInvalid;

// In a host's format, described for the file's shape and rate.
ImageFormatStruct BoardFormat(std::string_view guid, const ZarnFrameFileInfo& file, int64_t imageBytes);

// A frame rate that the file does not say is the writer's default.
void TakeRateOf(const ZarnFrameFileInfo& file, ImageFormatStruct& format);

}  // namespace board
