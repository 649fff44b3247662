#pragma once

#include "libs/media/film_pixels.h"

// Unpacks to each depth, into a frame that has no byte to spare.
inline void UnpackEveryWay(media::ByteSpan file, const media::FilmPicture& picture) {
    for (const media::Depth wanted : {media::Depth::Rgb24, media::Depth::Rgba32, media::Depth::Rgba64}) {
        const media::StillShape shape{picture.width, picture.height, UnpackedFilmDepth(picture, wanted)};
        media::Bytes frame(std::min<size_t>(shape.Bytes(), 1 << 20));
        UnpackFilmPixels(file, picture, wanted, frame);
    }
}
