/*
 * Locates the JPEG pictures in the input, then decodes it into a fixed 15 by 15 picture, with the
 * length modulo 3 choosing the row mode.
 */
#include "libs/media/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace media;
    const PictureShape shape{PixelLayout::Bgr24, 15, 15};
    std::vector<uint8_t> pixels(shape.Bytes());
    LocateJpegPictures({data, size});
    DecodeJpeg({data, size}, shape, pixels, static_cast<JpegRows>(size % 3));
    return 0;
}
