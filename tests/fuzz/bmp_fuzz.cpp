/*
 * Decodes the same input as a BMP file and as a DIB.
 */
#include "libs/media/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::DecodeBmp({data, size});
    media::DecodeDib({data, size});
    return 0;
}
