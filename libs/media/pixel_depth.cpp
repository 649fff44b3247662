/*
 * Converts, mirrors and flips unpadded frames inside their own buffer. ConvertDepth picks a loader
 * that turns a source pixel into blue, green, red and alpha bytes; ConvertPixels joins it with the
 * step to the wanted depth, and MapPixels runs the result over the frame. ConvertFromYuv422 first
 * unpacks to 24 bits and then uses the same path. PixelCount guards each way in that writes
 * pixels, and its 0 means refusal, so the checks have to come before the first write.
 */
#include "libs/media/pixel_depth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "libs/media/picture.h"

namespace media {
namespace {

template <size_t Size>
using Pixel = std::array<uint8_t, Size>;

constexpr size_t kMaxValueBytes = 128;

// The pixels of the frame; 0 when the buffer cannot hold them.
size_t PixelCount(std::span<uint8_t> frame, int width, int height, size_t pixelBytes) {
    // A pixel size of 0 marks an unusable depth or channel format; it is refused here, before the
    // division below.
    if (!IsSanePictureSize(width, height) || pixelBytes == 0) return 0;
    const size_t count = static_cast<size_t>(width) * height;
    return count <= frame.size() / pixelBytes ? count : 0;
}

// Replaces each pixel by what `convert` makes of it. Growing runs from the end, so no copy is needed.
template <size_t From, typename Convert>
void MapPixels(uint8_t* pixels, size_t count, Convert convert) {
    // The result must be an array of bytes, since its sizeof is taken as the distance between
    // target pixels.
    constexpr size_t kTo = sizeof(convert(Pixel<From>{}));
    for (size_t step = 0; step < count; ++step) {
        // Going from 1 to 4 bytes, pixel 2 is written to bytes 8 to 11 while pixels 0 and 1 still
        // wait in bytes 0 and 1. When pixels shrink or keep their size, a forward run never writes
        // past the pixel just read.
        const size_t i = kTo > From ? count - 1 - step : step;
        Pixel<From> source;
        std::memcpy(source.data(), pixels + i * From, From);
        const auto result = convert(source);
        std::memcpy(pixels + i * kTo, result.data(), kTo);
    }
}

// Truncates toward zero and keeps the low byte.
uint8_t LowByte(double value) {
    // The step through int lets negative values wrap: -37.6 becomes -37 and is stored as 219, the
    // byte of a signed -37. Converting a negative double straight to uint8_t would be undefined.
    return static_cast<uint8_t>(static_cast<int>(value));
}

Pixel<1> ToGrey(Pixel<4> p) {
    // The brackets fix the order of the floating-point sums. As the result is truncated, another
    // order could change a grey level by one.
    return {LowByte((0.7154 * p[1] + 0.0721 * p[0]) + 0.2125 * p[2])};
}

Pixel<2> ToRgb555(Pixel<4> p) {
    // Keeps the top five bits of each channel, blue lowest. Blue 8, green 16 and red 255 give 1 +
    // 64 + 31744 = 0x7C41, stored as 0x41, 0x7C.
    const int word = p[0] >> 3 | p[1] >> 3 << 5 | p[2] >> 3 << 10;
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
}

// Each pixel keeps its own luma, while both share the chroma of their mean colour. Two pixels of
// pure red give luma 76, U -37 (byte 219) and V 156.8, which is limited to 127.
Pixel<4> PairToYuv422(Pixel<6> pair) {
    const auto luma = [&](int at) {
        return LowByte((0.587 * pair[at + 1] + 0.299 * pair[at + 2]) + 0.114 * pair[at]);
    };
    const auto mean = [&](int channel) { return (pair[channel] + pair[channel + 3]) / 2; };
    // Saturated red and cyan take V beyond a signed byte; wrapping would turn one into the other.
    const auto chroma = [](double value) { return LowByte(std::clamp(value, -128.0, 127.0)); };
    const int b = mean(0), g = mean(1), r = mean(2);
    return {luma(0), chroma(0.436798 * b - (0.147407 * r + 0.289391 * g)), luma(3),
            chroma((0.614777 * r - 0.099978 * b) - 0.514799 * g)};
}

Pixel<6> PairFromYuv422(Pixel<4> pair) {
    // The casts bring back the sign: byte 219 is -37 again. For luma 76, U -37 and V 127 the
    // result is blue 1, green 17, red 221, so red that was limited on the way in does not return
    // to 255.
    const int u = static_cast<int8_t>(pair[1]), v = static_cast<int8_t>(pair[3]);
    const double blue = 2.028398 * u, green = -0.393931 * u - 0.580808 * v, red = 1.140251 * v;
    // Adding a half makes the truncation in LowByte round, and the clamp keeps it from wrapping.
    const auto level = [](double value) { return LowByte(std::clamp(value + 0.5, 0.0, 255.0)); };
    return {level(pair[0] + blue), level(pair[0] + green), level(pair[0] + red),
            level(pair[2] + blue), level(pair[2] + green), level(pair[2] + red)};
}

// Converts by way of the 32-bit pixel that `load` makes of each source pixel.
template <size_t From, typename Load>
void ConvertPixels(uint8_t* pixels, size_t count, Depth to, Load load) {
    const auto toRgb24 = [load](Pixel<From> source) {
        const Pixel<4> p = load(source);
        return Pixel<3>{p[0], p[1], p[2]};
    };
    switch (to) {
        case Depth::Grey: return MapPixels<From>(pixels, count, [load](auto p) { return ToGrey(load(p)); });
        case Depth::Rgb555:
            return MapPixels<From>(pixels, count, [load](auto p) { return ToRgb555(load(p)); });
        case Depth::Rgb24: return MapPixels<From>(pixels, count, toRgb24);
        case Depth::Rgba32: return MapPixels<From>(pixels, count, load);
        case Depth::Rgba64:
            return MapPixels<From>(pixels, count, [load](Pixel<From> source) {
                const Pixel<4> p = load(source);
                // The level goes into the high byte of each little-endian channel, so 255 becomes
                // 0xFF00.
                return Pixel<8>{0, p[0], 0, p[1], 0, p[2], 0, p[3]};
            });
        // ConvertDepth has already refused other depths, which leaves 4:2:2. Two source pixels
        // make one four-byte unit, hence half the count and the need for an even width.
        default:
            return MapPixels<2 * From>(pixels, count / 2, [toRgb24](Pixel<2 * From> source) {
                const auto halves = std::bit_cast<std::array<Pixel<From>, 2>>(source);
                return PairToYuv422(
                    std::bit_cast<Pixel<6>>(std::array{toRgb24(halves[0]), toRgb24(halves[1])}));
            });
    }
}

bool IsOneChannel(Depth depth) {
    return depth >= Depth::BlueOnly && depth <= Depth::AllChannels;
}

template <size_t SampleBytes>
Pixel<3 * SampleBytes> Spread(Pixel<SampleBytes> sample, Depth target) {
    Pixel<3 * SampleBytes> pixel{};
    for (size_t channel = 0; channel < 3; ++channel) {
        // Relies on the values of Depth: BlueOnly, GreenOnly and RedOnly are 1, 2 and 3, one more
        // than the place of their channel.
        if (target == Depth::AllChannels || static_cast<size_t>(target) == channel + 1) {
            std::copy(sample.begin(), sample.end(), pixel.begin() + channel * SampleBytes);
        }
    }
    return pixel;
}

size_t PixelBytes(int channels, int bytesPerChannel) {
    const bool valid = channels > 0 && (bytesPerChannel == 1 || bytesPerChannel == 2);
    return valid ? static_cast<size_t>(channels) * bytesPerChannel : 0;
}

// Two luma samples share their chroma, so they change places as a pair and then within it.
bool MirrorYuv422(std::span<uint8_t> frame, int width, int height) {
    // Treats each four-byte pair as one pixel of four channels. The pairs Y0 U0 Y1 V0, Y2 U1 Y3 V1
    // first change places; the pass below then swaps the lumas, giving Y3 U1 Y2 V1, Y1 U0 Y0 V0.
    if (width % 2 || !MirrorHorizontal(frame, width / 2, height, 4, 1)) return false;
    MapPixels<4>(frame.data(), static_cast<size_t>(width / 2) * height, [](Pixel<4> p) {
        return Pixel<4>{p[2], p[1], p[0], p[3]};
    });
    return true;
}

}  // namespace

size_t BytesPerPixel(Depth depth) {
    if (depth == Depth::Yuv422) return 2;
    // The remaining enumerators are bit counts, so a new one must be a multiple of 8 or get a case
    // of its own.
    return IsOneChannel(depth) ? 1 : static_cast<size_t>(depth) / 8;
}

bool CanConvertDepth(Depth from, Depth to) {
    const auto isFull = [](Depth depth) {
        return depth == Depth::Grey || depth == Depth::Rgb24 || depth == Depth::Rgba32 ||
               depth == Depth::Rgba64;
    };
    return from == to || ((isFull(from) || IsOneChannel(from)) &&
                          (isFull(to) || to == Depth::Rgb555 || to == Depth::Yuv422));
}

bool ConvertDepth(std::span<uint8_t> frame, int width, int height, Depth from, Depth to) {
    // Equal depths succeed before the size is looked at, even for a frame that is too short.
    if (from == to) return true;
    const size_t count = PixelCount(frame, width, height, std::max(BytesPerPixel(from), BytesPerPixel(to)));
    if (count == 0 || !CanConvertDepth(from, to) || (to == Depth::Yuv422 && width % 2)) return false;

    uint8_t* const pixels = frame.data();
    if (from == Depth::Rgb24) {
        ConvertPixels<3>(pixels, count, to, [](Pixel<3> p) { return Pixel<4>{p[0], p[1], p[2], 255}; });
    } else if (from == Depth::Rgba32) {
        ConvertPixels<4>(pixels, count, to, [](Pixel<4> p) { return p; });
    } else if (from == Depth::Rgba64) {
        // Takes the high byte of each 16-bit channel and drops the low one.
        ConvertPixels<8>(pixels, count, to, [](Pixel<8> p) { return Pixel<4>{p[1], p[3], p[5], p[7]}; });
    } else {
        const Depth target = from == Depth::Grey ? Depth::AllChannels : from;
        // The mask is 0xFF in the channels that the byte stands for. With RedOnly, a byte of 200
        // becomes blue 0, green 0, red 200 and alpha 255.
        ConvertPixels<1>(pixels, count, to, [mask = Spread<1>({0xFF}, target)](Pixel<1> p) {
            const auto masked = [&](int channel) { return static_cast<uint8_t>(p[0] & mask[channel]); };
            return Pixel<4>{masked(0), masked(1), masked(2), 255};
        });
    }
    return true;
}

bool ConvertFromYuv422(std::span<uint8_t> frame, int width, int height, Depth to) {
    if (to == Depth::Yuv422) return true;
    // The way leads through 24 bits, whatever the result's size.
    const size_t count = PixelCount(frame, width, height, std::max<size_t>(3, BytesPerPixel(to)));
    // The second step's conditions are tested here as well, because a refusal after the unpacking
    // would leave a changed frame.
    if (count == 0 || width % 2 || !CanConvertDepth(Depth::Rgb24, to)) return false;
    MapPixels<4>(frame.data(), count / 2, PairFromYuv422);
    return ConvertDepth(frame, width, height, Depth::Rgb24, to);
}

bool SpreadChannel(std::span<uint8_t> frame, int width, int height, Depth target, int bytesPerSample) {
    // The room is measured for three channels, the size of the result; a sample size other than 1
    // or 2 gives 0 and is refused.
    const size_t count = PixelCount(frame, width, height, PixelBytes(3, bytesPerSample));
    if (count == 0 || !IsOneChannel(target)) return false;
    if (bytesPerSample == 1) {
        MapPixels<1>(frame.data(), count, [target](Pixel<1> sample) { return Spread(sample, target); });
    } else {
        MapPixels<2>(frame.data(), count, [target](Pixel<2> sample) { return Spread(sample, target); });
    }
    return true;
}

bool OrientFrame(std::span<uint8_t> frame, int width, int height, Orientation orientation, Depth depth) {
    const auto bytes = static_cast<int>(BytesPerPixel(depth));
    const auto mirror = [&] {
        return depth == Depth::Yuv422 ? MirrorYuv422(frame, width, height)
                                      : MirrorHorizontal(frame, width, height, bytes, 1);
    };
    switch (orientation) {
        case Orientation::Keep: return true;
        case Orientation::Flip: return FlipVertical(frame, width, height, bytes, 1);
        case Orientation::Mirror: return mirror();
        // Mirroring goes first because it can refuse 4:2:2 of odd width, and the frame must then
        // still be unchanged.
        case Orientation::FlipAndMirror: return mirror() && FlipVertical(frame, width, height, bytes, 1);
    }
    // Reached when the value is none of the enumerators, as a cast from a plain byte can produce.
    return false;
}

bool FlipVertical(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel) {
    const size_t pixelBytes = PixelBytes(channels, bytesPerChannel);
    if (PixelCount(frame, width, height, pixelBytes) == 0) return false;
    const size_t rowBytes = pixelBytes * width;
    std::vector<uint8_t> held(rowBytes);
    // With an odd height the middle row stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t *const upper = &frame[y * rowBytes], *const lower = &frame[(height - 1 - y) * rowBytes];
        std::memcpy(held.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, held.data(), rowBytes);
    }
    return true;
}

bool MirrorHorizontal(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel) {
    const size_t pixelBytes = PixelBytes(channels, bytesPerChannel);
    if (PixelCount(frame, width, height, pixelBytes) == 0) return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* left = &frame[y * pixelBytes * width];
        // The two pointers walk toward each other and stop when they meet, so the middle pixel of
        // an odd width stays.
        for (uint8_t* right = left + (width - 1) * pixelBytes; left < right; right -= pixelBytes) {
            std::swap_ranges(left, left + pixelBytes, right);
            left += pixelBytes;
        }
    }
    return true;
}

bool RotateHalfTurn(std::span<uint8_t> frame, int width, int height, int channels, int bytesPerChannel) {
    // Both steps make the same checks, so the second cannot fail once the first has changed the
    // frame.
    return FlipVertical(frame, width, height, channels, bytesPerChannel) &&
           MirrorHorizontal(frame, width, height, channels, bytesPerChannel);
}

bool ReverseBytes(std::span<uint8_t> value) {
    if (value.size() > kMaxValueBytes) return false;
    std::reverse(value.begin(), value.end());
    return true;
}

}  // namespace media
