/*
 * Codes a frame's number as eight vertical bars, one for each bit, and reads it back from one
 * pixel in the middle of each bar.
 */
#include "tests/support/frame_numbers.h"

#include "libs/media/text.h"
#include "tests/support/compare.h"

namespace test {
namespace {

constexpr int kBits = 8;

}  // namespace

std::string FrameNumberedSource(int width, int height, int rate) {
    const auto channel = [](int lower) {
        return media::Format("'if(lt(Y,H/2),255*mod(floor(N/pow(2,floor(X*%d/W))),2),%d)'", kBits, lower);
    };
    return media::Format("-f lavfi -i \"color=s=%dx%d:r=%d,format=gbrp,geq=r=%s:g=%s:b=%s\"", width, height,
                         rate, channel(240).c_str(), channel(120).c_str(), channel(20).c_str());
}

int FrameNumberIn(const Picture& picture) {
    const uint8_t* lower = picture.At(picture.width / 2, picture.height * 3 / 4);
    if (!Near({lower, 3}, media::Bytes{20, 120, 240}, 6)) return kNoFrameNumber;
    int number = 0;
    // With a width of 160 each bar is 20 wide: bit 0 is sampled at x = 10, bit 7 at x = 150.
    for (int bit = 0; bit < kBits; ++bit)
        number |= (picture.At((2 * bit + 1) * picture.width / (2 * kBits), picture.height / 4)[1] > 128)
                  << bit;
    return number;
}

}  // namespace test
