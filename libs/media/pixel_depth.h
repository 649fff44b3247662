// The pixel kinds of still-image files, and in-place conversion between them. Frames have no row padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace media {

// Colour channels are stored blue, green, red, alpha; 16-bit channels are little-endian.
enum class Depth {
    None = 0,
    // One byte a pixel that stands for one channel of a colour picture, or for all three.
    BlueOnly = 1,
    GreenOnly = 2,
    RedOnly = 3,
    AllChannels = 4,

    Grey = 8,
    Rgb555 = 16,
    Rgb24 = 24,
    Rgba32 = 32,
    Rgb48 = 48,
    Rgba64 = 64,
    Yuv422 = 422,  // Y, U, Y, V: full range, with signed chroma; the width must be even
};

// 0 for Depth::None.
size_t BytesPerPixel(Depth depth);

// Equal depths, and grey, one-channel, 24, 32 or 64 bits to grey, 16, 24, 32, 64 bits or 4:2:2.
bool CanConvertDepth(Depth from, Depth to);

// The frame must have room for the larger of source and result. False, with the frame unchanged, when it has
// not, for a pair that CanConvertDepth refuses, and for 4:2:2 of odd width.
bool ConvertDepth(std::span<uint8_t> frame, int width, int height, Depth from, Depth to);

// The inverse of converting to Depth::Yuv422, for the writers that take such frames. Same rules.
bool ConvertFromYuv422(std::span<uint8_t> frame, int width, int height, Depth to);

// Turns a frame of 1- or 2-byte samples into one of three channels, the others zero. `target` is one of the
// four one-channel depths.
bool SpreadChannel(std::span<uint8_t> frame, int width, int height, Depth target, int bytesPerSample);

enum class Orientation : uint8_t { Flip = 0, Keep = 16, FlipAndMirror = 32, Mirror = 48 };

// False, with the frame unchanged, for any other orientation or a frame that is too short.
bool OrientFrame(std::span<uint8_t> frame, int width, int height, Orientation orientation, Depth depth);

// A channel has 1 or 2 bytes.
bool FlipVertical(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel);
bool MirrorHorizontal(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel);
bool RotateHalfTurn(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel);

// Changes the byte order of one value of at most 128 bytes.
bool ReverseBytes(std::span<uint8_t> value);

}  // namespace media
