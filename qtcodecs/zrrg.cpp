/*
 * Gives the library a codec that stores pixels as red, green, blue.
 */
#include "qtcodecs/rgb_packer.h"

const qtcodec::CodecKind& qtcodec::ThisCodec() {
    return RgbPacker<0, 1, 2>::kKind;
}
