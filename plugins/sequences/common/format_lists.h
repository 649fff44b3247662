// The image formats that readers offer and writers accept.
#pragma once

#include <string>

#include "pluginhost/include/format_catalogue.h"
#include "plugins/sequences/common/file_format.h"

namespace plugin::sequence {

using ImageFormats = std::vector<OwnedImageFormat>;

// 0 for a shape that is not sane. A 4:2:2 row has room for a spare pixel.
int ImageSizeOf(const StillShape& shape);

// Without rate and extra data. `fileHasAlpha` decides whether alpha counts.
ImageFormatStruct MakeFormat(const StillShape& shape, bool fileHasAlpha, std::string_view description);

// Descriptions name a depth a little differently from place to place.
enum class Wording { Offered, Accepted, Default, Chosen };
const char* DepthName(Depth depth, Wording wording);

// Described as "<depth> from <bits> bit <suffix>".
struct Listing {
    int width;
    int height;
    int fileBits;
    bool fileHasAlpha;
    std::string suffix;

    static Listing Of(const StillShape& file, std::string suffix);
    ImageFormats Offer(const std::vector<Depth>& depths) const;
    ImageFormats Accept(const std::vector<Depth>& depths) const;
};

// A file's depth, then the others that lose neither its colour nor its alpha. Empty for any but 8, 24, 32 and
// 64 bits.
std::vector<Depth> DepthsFrom(Depth file);
std::vector<Depth> WithYuv(std::vector<Depth> depths);

}  // namespace plugin::sequence
