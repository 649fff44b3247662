// One image codec component: the entry and selectors that all four share, and what each codec adds.
#pragma once

#include "libs/media/board_color.h"
#include "libs/quicktime/quicktime.h"

namespace qtcodec {

// What an instance keeps, in the zero-filled storage handle that its host attaches to it.
struct ZarnCodecGlobals {
    qt::Handle codecInfo;
    media::board::DecodeTables decode;
    media::board::EncodeTables encode;
    media::board::YuvToRgb yuvToRgb;
    media::board::RgbToYuv rgbToYuv;
};

// The codec of this library.
struct CodecKind {
    const char* registryKey;  // of the colour coefficients; null for none
    int decodeShift;          // the scale of the decode tables, as a shift
    int16_t compressedDepth;
    bool (*acceptsDepth)(int16_t depth);
    int64_t (*compressedBytes)(int width, int height, int16_t depth);
    // Both convert a whole frame; they return a QuickTime result.
    qt::ComponentResult (*compress)(ZarnCodecGlobals& globals, const qt::ImageDescription& description,
                                    const qt::PixMap& source, char* data);
    qt::ComponentResult (*decompress)(const ZarnCodecGlobals& globals,
                                      const qt::ImageDescription& description, const char* data,
                                      const qt::PixMap& target);
};
const CodecKind& ThisCodec();

// Where row `y` of a pixel map starts; rows without a stated length are `width` × 4 bytes.
inline char* RowOf(const qt::PixMap& map, int width, int y) {
    const size_t rowBytes = map.RowBytes() ? map.RowBytes() : static_cast<size_t>(width) * 4;
    return map.baseAddr + rowBytes * static_cast<size_t>(y);
}

}  // namespace qtcodec
