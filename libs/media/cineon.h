// The header of Cineon files, in either byte order.
#pragma once

#include "libs/media/film_pixels.h"

namespace media {

inline constexpr size_t kCineonHeaderBytes = 2048;

enum class CineonError { None, Corrupt, Unsupported };

// A sound header may still describe pixels whose packing is Unreadable.
CineonError ParseCineonHeader(ByteSpan file, FilmPicture& picture);

// What precedes the pixels of PackFilmPixels.
Bytes BuildCineonHeader(const StillShape& file, const FilmOrigin& origin);

}  // namespace media
