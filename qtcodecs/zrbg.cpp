/*
 * Gives the library a codec that stores pixels as blue, green, red.
 */
#include "qtcodecs/rgb_packer.h"

const qtcodec::CodecKind& qtcodec::ThisCodec() {
    return RgbPacker<2, 1, 0>::kKind;
}
