// TGA pictures: true colour, colour-mapped and grey, plain or run-length encoded.
#pragma once

#include <optional>

#include "libs/media/bytes.h"
#include "libs/media/still_shape.h"

namespace media {

inline constexpr int kLargestTgaSide = 65'535;

struct TgaHeader {
    StillShape shape;  // as decoded: 24, 32 or 64 bits
    int pixelBits = 0;
    bool runLength = false;
    bool indexed = false;  // pixels are indexes into the map
    bool topDown = false;
    int interleave = 1;     // rows are stored in this many passes
    bool simplest = false;  // plain true colour, with nothing set in the descriptor
    size_t mapOffset = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    size_t pixelOffset = 0;
};

std::optional<TgaHeader> ParseTgaHeader(ByteSpan file);

// `depth` is the header's, or 32 bits for a picture of 24. False when the file or the frame is too short, or
// an index lies beyond the map.
bool DecodeTgaPixels(ByteSpan file, const TgaHeader& header, Depth depth, MutableByteSpan frame);

// What precedes the frame's bytes in a plain file. Grey, too, is declared as true colour.
Bytes BuildTgaHeader(const StillShape& shape);

}  // namespace media
