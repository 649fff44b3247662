/*
 * Converts numbers between the forms that users, tape timecodes and sound buffers have and those a
 * program reckons with. Typed times pass through ParseFrames, which checks and counts them, before
 * string_to_frame applies the sign and the other end of a range. The functions keep no state.
 */
#include "callback/include/numbers.h"

#include <algorithm>
#include <cmath>

#include "libs/media/bezier.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"

namespace {

constexpr float kSilenceDb = -96;
constexpr int kPcm8Zero = 128;

// Gives nothing for empty text, more than four fields, characters other than digits and
// separators, or a total beyond INT32_MAX.
std::optional<int64_t> ParseFrames(std::string text, bool dropFrame, int framesPerSecond) {
    constexpr size_t kLongestField = 9;
    std::ranges::replace_if(
        text, [](char c) { return c == ';' || c == ',' || c == '.'; }, ':');
    const auto fields = media::Split(text, ':');
    if (text.empty() || fields.size() > 4 || text.find_first_not_of("0123456789:") != text.npos)
        return std::nullopt;

    int64_t values[4] = {};  // hours, minutes, seconds, frames
    // The fields are aligned to the right: "1:05" becomes 1 second and 5 frames, and "5" just 5
    // frames.
    int64_t* value = std::end(values) - fields.size();
    for (const std::string_view field : fields) {
        // Nine digits fit in an int, so the casts below lose nothing.
        if (field.size() > kLongestField) return std::nullopt;
        *value++ = media::ParseInteger(field).value_or(0);
    }
    const int64_t minutes = values[0] * 60 + values[1];
    // Reckoned in double, so that a huge entry is refused before TimecodeToFrame has to count it.
    const double counted = (minutes * 60.0 + values[2]) * framesPerSecond + values[3];
    if (counted > INT32_MAX) return std::nullopt;
    const media::Timecode timecode{static_cast<int>(values[0]), static_cast<int>(values[1]),
                                   static_cast<int>(values[2]), static_cast<int>(values[3])};
    // A single number is already a frame count, so drop-frame rules do not touch it.
    return fields.size() == 1 ? timecode.frames
                              : media::TimecodeToFrame(timecode, framesPerSecond, dropFrame);
}

}  // namespace

// A sign makes the entry relative to otherEnd, except in a plain field. With otherEnd 100, "-10"
// gives 90, but -10 in a plain field.
int string_to_frame(const char* text, int otherEnd, TimeField field, int dropFrame, int framesPerSecond,
                    int fallback) {
    std::string_view typed = media::Trim(media::TextOrEmpty(text));
    const bool negative = typed.starts_with('-');
    const bool isSigned = negative || typed.starts_with('+');
    if (isSigned) typed.remove_prefix(1);

    const auto frames = ParseFrames(std::string(typed), dropFrame != 0, std::max(framesPerSecond, 1));
    if (!frames) return fallback;
    const int64_t origin = isSigned && field != TimeField::Plain ? otherEnd : 0;
    return static_cast<int>(
        std::clamp<int64_t>(origin + (negative ? -*frames : *frames), INT32_MIN, INT32_MAX));
}

// Each byte holds two decimal digits, one per half, with hours in the highest byte. 0x01020344 is
// 1 h, 2 min, 3 s and 4 frames with the drop mark 0x40 set; the mask 0x3F keeps that mark out of
// the frames.
int NTSC_to_frame(uint32_t timecode, int* dropFrame, int framesPerSecond) {
    constexpr uint32_t kDropFrameMark = 0x40;
    const auto digits = [&](int byte, uint32_t mask) {
        const uint32_t value = timecode >> (8 * byte) & mask;
        return static_cast<int>((value >> 4) * 10 + (value & 0xF));
    };
    const bool drop = (timecode & kDropFrameMark) != 0;
    if (dropFrame) *dropFrame = drop;
    const int rate = std::max(framesPerSecond, 1);
    const media::Timecode code{digits(3, 0x3F), digits(2, 0x7F), digits(1, 0x7F), digits(0, 0x3F)};
    // The caller is told of the mark at any rate, but it affects the count at 30 alone.
    return media::TimecodeToFrame(code, rate, drop && rate == 30);
}

float GetBezierVal(float x, const float xs[4], const float ys[4]) {
    return media::BezierValueAt(x, xs, ys);
}

// Zero and negative factors have no logarithm and give the floor of -96. A factor of 0.5 gives
// about -6.
float FactorToDb(float factor) {
    return factor > 0 ? std::max(static_cast<float>(20 * std::log10(double{factor})), kSilenceDb)
                      : kSilenceDb;
}

// 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
void ConvertAudio8To16(int16_t* wide, const uint8_t* narrow, int count) {
    // Backwards, so that widening in place overwrites only what has been read.
    for (int i = count - 1; i >= 0; --i) wide[i] = static_cast<int16_t>((narrow[i] - kPcm8Zero) * 256);
}

// Adding 128 rounds to the nearest step. 32767 would then come out as 256, hence the limit of 255.
void ConvertAudio16To8(const int16_t* wide, uint8_t* narrow, int count) {
    for (int i = 0; i < count; ++i) {
        narrow[i] = static_cast<uint8_t>(std::min(((wide[i] + 128) >> 8) + kPcm8Zero, 255));
    }
}
