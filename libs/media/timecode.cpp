/*
 * Converts between frame numbers, milliseconds, timecode fields and their text. Formatting and
 * parsing derive the whole frame rate and the choice of drop-frame counting in the same way, so a
 * text has to be read with the rate and nonDrop it was written with. Results computed in double
 * become int through TruncateToInt, which saturates.
 */
#include "libs/media/timecode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace media {
namespace {

constexpr int kDroppedPerMinute = 2;
constexpr size_t kLongestText = 99;

// Two numbers for each minute begun, except the tenths: 11 gives 2 * (11 - 1) = 20.
int64_t DroppedBefore(int64_t minute) {
    return kDroppedPerMinute * (minute - minute / 10);
}

// The number that the frame carries when the dropped ones are counted too.
int64_t DropFrameNumber(int64_t frame, int64_t rate) {
    const int64_t shortMinute = 60 * rate - kDroppedPerMinute;
    const int64_t tenMinutes = 10 * shortMinute + kDroppedPerMinute;
    // The 2 taken off makes up for the longer first minute of the ten. At rate 30, frame 1799
    // stays in minute 0, while 1800 gives 1798 / 1798 = 1 and so becomes 1802, shown as
    // 0:01:00:02.
    const int64_t minuteOfTen = std::max<int64_t>(frame % tenMinutes - kDroppedPerMinute, 0) / shortMinute;
    return frame + DroppedBefore(frame / tenMinutes * 10 + minuteOfTen);
}

}  // namespace

int TruncateToInt(double value) {
    // The cast is undefined for NaN and for values beyond int, so both are dealt with before it.
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

int RoundHalfAway(double value) {
    return TruncateToInt(value > 0 ? value + 0.5 : value - 0.5);
}

int FramesToMsAtRate(int frames, double fps) {
    return fps > 0 ? RoundHalfAway(frames * 1000.0 / fps) : 0;
}

int MsToFramesAtRate(int ms, double fps) {
    return fps > 0 ? RoundHalfAway(fps * ms * 0.001) : 0;
}

bool IsDropFrameRate(double fps) {
    // Reaches from about 29.87 to 30.07, so a rate of exactly 30 passes as well.
    return fps - 29.97 >= -0.1 && fps - 29.97 < 0.1;
}

std::pair<uint32_t, uint32_t> ExactFrameRate(uint32_t rate, uint32_t scale) {
    constexpr uint32_t kNtscScale = 1001;
    if (scale == 0) return {rate, scale};
    const double fps = static_cast<double>(rate) / scale;
    for (const uint32_t exact : {24000u, 30000u, 60000u}) {
        // The tolerance takes in 29.97 but not 30, which is about 0.03 away.
        if (std::abs(fps - static_cast<double>(exact) / kNtscScale) < 0.0005) return {exact, kNtscScale};
    }
    return {rate, scale};
}

int NominalFrameRate(double fps) {
    return std::max(RoundHalfAway(fps), 1);
}

Timecode FrameToTimecode(int frame, int nominalRate, bool dropFrame) {
    const int64_t rate = std::max(nominalRate, 1);
    const int64_t number = dropFrame ? DropFrameNumber(frame, rate) : frame;
    const int64_t seconds = number / rate;
    return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60), static_cast<int>(number % rate)};
}

int TimecodeToFrame(const Timecode& timecode, int nominalRate, bool dropFrame) {
    const int64_t minutes = int64_t{60} * timecode.hours + timecode.minutes;
    const double number =
        static_cast<double>(60 * minutes + timecode.seconds) * nominalRate + timecode.frames;
    // Undoes DropFrameNumber: 0:01:00:02 at rate 30 is number 1802, and less 2 that is frame 1800.
    return TruncateToInt(dropFrame ? number - static_cast<double>(DroppedBefore(minutes)) : number);
}

std::string FormatTimecodeText(int frame, double fps, bool nonDrop) {
    const bool dropRate = IsDropFrameRate(fps);
    // INT_MIN has no positive counterpart, so it is raised by one before abs.
    const Timecode timecode =
        FrameToTimecode(std::abs(std::max(frame, -INT_MAX)), NominalFrameRate(fps), dropRate && !nonDrop);
    const char separator = !dropRate ? ':' : nonDrop ? '.' : ',';
    char text[64];
    std::snprintf(text, sizeof text, "%s%d:%02d:%02d%c%02d ", frame < 0 ? "-" : "", timecode.hours,
                  timecode.minutes, timecode.seconds, separator, timecode.frames);
    return text;
}

int ParseTimecodeText(std::string_view text, double fps, bool nonDrop) {
    if (text.size() > kLongestText) return 0;

    constexpr int kMostDigits = 31;
    int digits = 0;
    int digitCount = 0;
    for (const char c : text) {
        // The remainder drops the oldest digit, so at most eight stay: "1:02:03:04" gives 1020304.
        // Digits after the 31st are ignored.
        if (c >= '0' && c <= '9' && digitCount++ < kMostDigits) digits = digits % 10'000'000 * 10 + (c - '0');
    }
    const int rate = NominalFrameRate(fps);
    const Timecode timecode{std::min(digits / 1'000'000, 24), std::min(digits / 10'000 % 100, 59),
                            std::min(digits / 100 % 100, 59), std::min(digits % 100, rate - 1)};
    const int frame = TimecodeToFrame(timecode, rate, IsDropFrameRate(fps) && !nonDrop);
    return text.starts_with('-') ? -frame : frame;
}

SourceFrame SourceFrameAt(double position) {
    const double fraction = position - std::trunc(position);
    // Fields start at .0 and .5, so the borders lie halfway: 7.3 gives frame 7, field 1, and 7.8
    // gives frame 8, field 0.
    if (fraction >= 0.75) return {TruncateToInt(std::ceil(position)), 0};
    return {TruncateToInt(std::floor(position)), fraction > 0.25 ? 1 : 0};
}

}  // namespace media
