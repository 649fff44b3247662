// The board's colour coefficients in the per-user registry: two values under each of two keys.
#pragma once

#include "libs/media/board_color.h"

namespace board {

inline constexpr char kCodecKey[] = "Software\\Zarn\\Codec";
inline constexpr char kCodec10Key[] = "Software\\Zarn\\Codec10";
inline constexpr char kRgbToYuvValue[] = "RGBTOYUVLUT";
inline constexpr char kYuvToRgbValue[] = "YUVTORGBLUT";

struct Coefficients {
    media::board::YuvToRgb yuvToRgb = media::board::kDefaultYuvToRgb;
    media::board::RgbToYuv rgbToYuv = media::board::kDefaultRgbToYuv;
};

// The values under `key`, writing the defaults where one is missing or of another size. What cannot be
// read or is not a finite number gives the defaults.
Coefficients LoadCoefficients(const char* key);

}  // namespace board
