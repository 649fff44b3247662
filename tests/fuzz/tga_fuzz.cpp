/*
 * Decodes a TGA picture at its own depth and at 32 bits.
 */
#include "libs/media/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto header = media::ParseTgaHeader({data, size});
    // Headers claiming more than 262,144 pixels are skipped, which keeps the RGBA frame within 1
    // MiB.
    if (!header || header->shape.PixelCount() > 1 << 18) return 0;
    for (const media::Depth depth : {header->shape.depth, media::Depth::Rgba32}) {
        media::Bytes frame(header->shape.At(depth).Bytes());
        DecodeTgaPixels({data, size}, *header, depth, frame);
    }
    return 0;
}
