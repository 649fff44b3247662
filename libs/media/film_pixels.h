// The pixel packings that Cineon and DPX files share.
#pragma once

#include "libs/media/bytes.h"
#include "libs/media/still_shape.h"

namespace media {

// In words, blue lies lowest. The spare bits of a left-justified word are its lowest.
enum class FilmPacking {
    Unreadable,
    OneByte,
    ThreeBytes,  // blue first, against the formats' custom: stored files rely on it
    FiveBitsLeft,
    FiveBitsRight,
    TenBitsLeft,
    TenBitsRight,
    SixteenBits,    // blue first and little-endian in any file, for the same reason
    TwentyOneBits,  // two words, holding 16 bits of each channel
};

// What a header says about its pixels.
struct FilmPicture {
    int width = 0;
    int height = 0;
    int channels = 0;
    int bitsPerSample = 0;
    FilmPacking packing = FilmPacking::Unreadable;
    Depth oneByteDepth = Depth::Grey;  // what a single sample stands for
    bool bigEndian = false;
    bool halfWords = false;  // the byte order applies to each half of a 10-bit word
    int orientation = 0;     // 0 top row first, 1 bottom row first; 2 and above the same from the right
    uint32_t pixelOffset = 0;
    uint32_t rowPadding = 0;
};

// The depth in which to unpack a picture that is wanted in `wanted`: that one itself where possible.
Depth UnpackedFilmDepth(const FilmPicture& picture, Depth wanted);

// Fills the frame, upright, in UnpackedFilmDepth. False when the file or the frame is too short.
bool UnpackFilmPixels(ByteSpan file, const FilmPicture& picture, Depth wanted, MutableByteSpan frame);

// Files are written with 8, 16, 24, 32, 48 or 64 bits a pixel, which the shapes below hold as their depth.
int FilmBitsPerSample(Depth fileDepth);
// The depth of the frames that PackFilmPixels takes: grey, 24 or 64 bits.
Depth FilmWorkingDepth(Depth fileDepth);
// Big-endian, bottom row first. `packed` holds file.Bytes().
void PackFilmPixels(const StillShape& file, ByteSpan frame, MutableByteSpan packed);

// Where a written file comes from.
struct FilmOrigin {
    std::string path;
    std::string date;
    std::string time;

    // The three as both headers hold them.
    void Write(ByteWriter& out) const;
};

// The value of a header field that its writer left undefined.
inline constexpr uint32_t kUndefinedFilmField = 0xFFFFFFFF;

}  // namespace media
