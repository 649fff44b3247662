// The header of DPX files with one image element, in either byte order.
#pragma once

#include "libs/media/film_pixels.h"

namespace media {

// As written, and the least that is read.
inline constexpr size_t kDpxHeaderBytes = 1708;

enum class DpxError { None, Unsupported, BadMagic, Corrupt, BadOrientation, NoElements, BadResolution };

// A sound header may still describe pixels whose packing is Unreadable.
DpxError ParseDpxHeader(ByteSpan file, FilmPicture& picture);

// What precedes the pixels of PackFilmPixels.
Bytes BuildDpxHeader(const StillShape& file, const FilmOrigin& origin);

}  // namespace media
