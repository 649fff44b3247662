/*
 * Parses an SGI header and decodes the pixels.
 */
#include "libs/media/sgi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::SgiHeader header;
    if (ParseSgiHeader({data, size}, header) != media::SgiError::None) return 0;
    // The frame stops at 1 MiB, so a larger picture meets a frame that is too short for it.
    media::Bytes frame(std::min<size_t>(header.shape.Bytes(), 1 << 20));
    DecodeSgiPixels({data, size}, header, frame);
    return 0;
}
