// SGI pictures: grey, RGB and RGBA planes of bytes, plain or run-length encoded, and plain RGBA planes of
// 16-bit samples. Those are little-endian here, against the format's custom: stored files rely on it.
#pragma once

#include "libs/media/bytes.h"
#include "libs/media/still_shape.h"

namespace media {

inline constexpr int kLargestSgiSide = 32'767;

enum class SgiError { None, Corrupt, Unsupported };

struct SgiHeader {
    StillShape shape;  // 8, 24, 32 or 64 bits
    bool runLength = false;
};

// Whether there is a whole header that starts with something else than the magic number.
bool HasForeignSgiMagic(ByteSpan file);
// Ignores the magic number.
SgiError ParseSgiHeader(ByteSpan file, SgiHeader& header);

// False when the file or the frame is too short, or a packed row is not as wide as the picture.
bool DecodeSgiPixels(ByteSpan file, const SgiHeader& header, MutableByteSpan frame);

// A plain file is this header, then the planes. Both spans hold shape.Bytes().
Bytes BuildSgiHeader(const StillShape& shape, std::string_view name);
void PixelsToSgiPlanes(const StillShape& shape, ByteSpan frame, MutableByteSpan planes);

}  // namespace media
