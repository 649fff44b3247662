/*
 * Parses a Cineon header and, when it is accepted, unpacks the pixels to each depth.
 */
#include "libs/media/cineon.h"
#include "tests/fuzz/film_unpacking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::FilmPicture picture;
    if (ParseCineonHeader({data, size}, picture) == media::CineonError::None)
        UnpackEveryWay({data, size}, picture);
    return 0;
}
