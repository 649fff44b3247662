/*
 * Converts between milliseconds, frames and samples, for the project, for a given format and for
 * an item's source. Project conversions take their rate from ProjectFrameRate, which follows
 * CurrentQuality, so the same time can give another frame number after the quality changes. Item
 * conversions go through RateOfSource, which finds the half that carries the frames or samples and
 * falls back to the project's rate. Timecode text, ruler labels and the snapping of item edges
 * build on these.
 */
#include "editor/model/time_base.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/model/device_formats.h"
#include "editor/model/item.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr double kFallbackFrameRate = 30;
constexpr int kLongestShownMs = 500'000'000;

double FrameRateOf(const ImageFormatStruct& format) {
    return format.Scale == 0 ? 0 : static_cast<double>(format.Rate) / format.Scale;
}

// How fast an item runs through its source's frames or samples. A rate of 0 stands for the project's.
struct SourceRate {
    double rate = 0;
    double scale = 1;
    double speed = 1;

    // A rate of 1/1 counts as unset, just like a zero rate or scale.
    bool IsOwn() const { return rate != 0 && scale != 0 && !(rate == 1 && scale == 1); }
    // With 30000/1001 and speed 2 this gives about 59.94 units a second.
    double PerSecond() const { return IsOwn() ? rate * speed / scale : ProjectFrameRate() * speed; }
};

SourceRate RateOfSource(const ItemStruct* item, SourceUnit unit, SpeedMode mode) {
    // An item that does not carry the unit itself uses its partner's format and speed. Without a
    // partner the default result stands: the project's rate at speed 1.
    const bool carriesUnit = unit == SourceUnit::Frames ? item->IsVideo() : item->Source->HasAudio;
    const ItemStruct* carrier = carriesUnit ? item : item->Partner;
    SourceRate result;
    if (!carrier) return result;

    if (mode == SpeedMode::Apply) result.speed = carrier->Speed;
    if (unit == SourceUnit::Samples) {
        if (const auto* format = carrier->Source->FirstAudioFormat()) result.rate = format->SamplesPerSecond;
    } else if (const auto* format = carrier->Source->FirstImageFormat()) {
        result.rate = format->Rate;
        result.scale = format->Scale;
    }
    return result;
}

// Whether x lies within half a tick of a multiple of `step`.
bool IsNearMultiple(double x, double step) {
    const double nearest = RoundHalfAway(x / step) * step;
    // Only one side includes the exact half, so a multiple midway between two ticks belongs to one
    // of them: with step 2.5, tick 3 takes the multiple 2.5 and tick 2 does not.
    return nearest <= x ? x - nearest <= 0.5 : nearest - x < 0.5;
}

}  // namespace

// Always positive, so callers may divide by it.
double ProjectFrameRate() {
    const double fps = FrameRateOf(VideoWritingFormats[CurrentQuality]);
    return fps > 0 ? fps : kFallbackFrameRate;
}

int FramesToMs(int frames) {
    return media::FramesToMsAtRate(frames, ProjectFrameRate());
}

int MsToFrames(int ms) {
    return media::MsToFramesAtRate(ms, ProjectFrameRate());
}

// Snaps the time to a frame boundary at the placement rate, then takes the first project frame
// that does not start before it. With placement at 25 fps and a project at 30, 40 ms is a
// boundary; project frame 1 starts near 33 ms, too early, so the result is 2.
int FirstFrameOfEdge(int ms) {
    const double placed = PlacementFrameRate > 0 ? PlacementFrameRate.load() : ProjectFrameRate();
    const int boundaryMs = media::FramesToMsAtRate(media::MsToFramesAtRate(ms, placed), placed);
    const int nearest = MsToFrames(boundaryMs);
    return FramesToMs(nearest) < boundaryMs ? nearest + 1 : nearest;
}

int FramesToMsAt(const ImageFormatStruct& format, int frames) {
    return media::FramesToMsAtRate(frames, FrameRateOf(format));
}

int MsToFramesAt(const ImageFormatStruct& format, int ms) {
    return media::MsToFramesAtRate(ms, FrameRateOf(format));
}

int SnapToFrame(int ms) {
    const double fps = ProjectFrameRate();
    return media::FramesToMsAtRate(media::MsToFramesAtRate(ms, fps), fps);
}

// At 25 fps this is 10 ms; at 30 fps, 8.33 is rounded to 8.
int QuarterFrame() {
    return RoundHalfAway(250 / ProjectFrameRate());
}

int SamplesToMs(int samples) {
    constexpr int kWithoutSampleRate = 33;
    const AudioFormatStruct& format = AudioPlaylistFormats[CurrentQuality];
    return format.SamplesPerSecond == 0 ? kWithoutSampleRate : SamplesToMsAt(format, samples);
}

// Snapping first makes the sample position follow the video frames: at 25 fps and 48000 samples a
// second, frame 1 starts at 40 ms and gives sample 1920.
int MsToSamples(int ms) {
    return media::MsToFramesAtRate(SnapToFrame(ms), AudioPlaylistFormats[CurrentQuality].SamplesPerSecond);
}

int SamplesToMsAt(const AudioFormatStruct& format, int samples) {
    return media::FramesToMsAtRate(samples, format.SamplesPerSecond);
}

int MsToSamplesAt(const ImageFormatStruct& image, const AudioFormatStruct& audio, int ms) {
    return media::MsToFramesAtRate(FramesToMsAt(image, MsToFramesAt(image, ms)), audio.SamplesPerSecond);
}

bool IsDropFrameTimecode() {
    return VideoInSMPTE && media::IsDropFrameRate(ProjectFrameRate());
}

std::string FormatTimecode(int ms, bool nonDrop) {
    // The lower limit is -INT_MAX because std::abs has no valid result for INT_MIN. The sign is
    // added separately below.
    const int frames = MsToFrames(std::abs(std::clamp(ms, -INT_MAX, kLongestShownMs)));
    return (ms < 0 ? "-" : "") + (VideoInSMPTE
                                      ? media::FormatTimecodeText(frames, ProjectFrameRate(), nonDrop)
                                      : std::to_string(frames));
}

int ParseTimecode(std::string_view text, bool nonDrop) {
    if (VideoInSMPTE) return FramesToMs(media::ParseTimecodeText(text, ProjectFrameRate(), nonDrop));
    // Text that is no integer counts as frame 1. The 64-bit value is limited before the cast so
    // that it fits an int.
    return FramesToMs(
        static_cast<int>(std::clamp<int64_t>(media::ParseInteger(text).value_or(1), INT_MIN, INT_MAX)));
}

// Tells whether the ruler tick at this frame gets a label. Without dropped numbers, the tick's
// index is compared with multiples of the label distance: at 25 fps, with 10 frames a tick and a
// label each second, the distance is 2.5 ticks, so frame 30 gets a label and frame 20 does not.
bool DropFrameTimecode(int frame, bool nonDrop, int framesPerStep, double secondsPerLabel) {
    constexpr int kNominalRate = 30;
    const double step = std::max(framesPerStep, 1);
    const bool dropRate = media::IsDropFrameRate(ProjectFrameRate());
    const double stepsPerLabel = (dropRate ? kNominalRate : ProjectFrameRate()) * secondsPerLabel / step;
    if (!dropRate || nonDrop || frame < 0) return IsNearMultiple(frame / step, stepsPerLabel);

    // A tick stands for the frame numbers from halfway after the tick before to halfway before the next,
    // the dropped ones among them, so that each label falls to exactly one tick.
    const auto numberOf = [](int counted) {
        if (counted < 0) return counted;
        return media::TimecodeToFrame(media::FrameToTimecode(counted, kNominalRate, true), kNominalRate,
                                      false);
    };
    const int ticksFrames = static_cast<int>(step);
    const int first = frame - ticksFrames / 2;
    const double from = numberOf(first - 1) + 0.5;
    const double to = numberOf(first + ticksFrames - 1) + 0.5;
    const double numbersPerLabel = stepsPerLabel * step;
    // Looks for a label multiple between the two limits. With one frame a tick and a label each
    // second, frame 1800 covers 1799.5 to 1802.5; 1800 lies inside, so the minute keeps its label
    // although that number is dropped.
    return std::ceil(from / numbersPerLabel) * numbersPerLabel < to;
}

int MsToSourceUnits(const ItemStruct* item, int ms, SourceUnit unit, SpeedMode speed) {
    return RoundHalfAway(RateOfSource(item, unit, speed).PerSecond() * ms * 0.001);
}

int SourceUnitsToMs(const ItemStruct* item, int units, SourceUnit unit, SpeedMode speed) {
    const SourceRate rate = RateOfSource(item, unit, speed);
    const double ms = units * 1000.0 / rate.PerSecond();
    // A source's own rate truncates, the project's rounds: 100 frames at 30000/1001 last 3336.67
    // ms, which gives 3336 or 3337. The speed is a divisor here and must not be 0.
    return rate.IsOwn() ? media::TruncateToInt(ms) : RoundHalfAway(ms);
}

SourceFrame MsToSourceFrame(const ItemStruct* item, int ms) {
    const SourceRate rate = RateOfSource(item, SourceUnit::Frames, SpeedMode::Apply);
    // Without a rate of its own, the source uses a frame duration cut to whole microseconds: 30
    // fps gives 33333, or about 30.0003 frames a second.
    const double perSecond = rate.IsOwn() ? rate.PerSecond() : 1e6 / std::trunc(1e6 / ProjectFrameRate());
    return media::SourceFrameAt(perSecond * ms * 0.001);
}

int SourceLength(const ItemStruct* item) {
    const SourceStruct& source = *item->Source;
    const int quality = source.Open[CurrentQuality] ? CurrentQuality : OtherQuality(CurrentQuality);
    if (!source.Open[quality]) return kOpenEnd;

    if (item->IsAudio()) {
        // The current quality has no sample rate while it is closed.
        const auto* format = source.FirstAudioFormat(quality);
        if (quality != CurrentQuality && format) {
            // Uses the open quality's own sample rate: 96000 samples at 48000 a second and speed 2
            // last 1000 ms.
            return media::TruncateToInt(source.AudioLength[quality] * 1000.0 /
                                        (format->SamplesPerSecond * item->Speed));
        }
        return SourceUnitsToMs(item, source.AudioLength[quality], SourceUnit::Samples, SpeedMode::Apply);
    }
    return SourceUnitsToMs(item, source.VideoLength[quality], SourceUnit::Frames, SpeedMode::Apply);
}

void SnapItemTimes(ItemStruct* item) {
    // At least one frame remains, which also keeps the upper limit for In below from falling under
    // 0.
    const int outFrame = std::max(MsToFrames(std::min(item->Out, item->MaterialLength)), 1);
    // Out lies a quarter frame before the boundary, inside the last frame: at 25 fps, frame 25
    // gives 990 ms, not 1000. In is limited by the frame number, so it lands at 960 ms at the
    // latest.
    item->Out = FramesToMs(outFrame) - QuarterFrame();
    item->In = FramesToMs(std::clamp(MsToFrames(item->In), 0, outFrame - 1));
}

}  // namespace corvel
