/*
 * Computes the step grid of the timeline and converts between times, frames and pixels with it.
 * SetZoomLevel fills FramesPerStep, PixelsPerStep and VisibleFrames from the zoom level, the frame
 * rate and RulerWidth; the conversions read them together with TimeOrigin. It must therefore run
 * again after a change of width, frame rate or label distance. The scrolling functions compute or
 * set an origin and leave repainting to the caller.
 */
#include "editor/composition/time_view.h"

#include <algorithm>
#include <array>

#include "editor/model/device_formats.h"
#include "editor/model/item_list.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

constexpr int kMinPixelsPerStep = 3;

int LabelDistance() {
    // At least 1, because it is used as a divisor.
    return std::max(PixelsBetweenTimelineLabels, 1);
}

// Products that are whole in theory must not lose a pixel to the last bit of a double.
int WholePixels(double pixels) {
    return media::TruncateToInt(pixels + (pixels < 0 ? -1e-6 : 1e-6));
}

}  // namespace

double SecondsPerLabel(int level) {
    static constexpr std::array<double, kMaxZoomLevel> kSeconds = {
        0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 10, 15, 20, 30, 60, 120, 180, 300, 600, 1200};
    // Level 1 is the first entry, 0.25 s, and level 20 the last, 1200 s.
    return level <= 0 ? 1 / ProjectFrameRate() : kSeconds[std::min(level, kMaxZoomLevel) - 1];
}

int SetZoomLevel(int level) {
    ZoomLevel = std::clamp(level, 0, kMaxZoomLevel);
    if (ImageFormatStruct& format = VideoWritingFormats[CurrentQuality]; format.Rate == 0) {
        format.Rate = 30;
        format.Scale = 1;
    }
    const double pixelsPerFrame = LabelDistance() / (ProjectFrameRate() * SecondsPerLabel(ZoomLevel));
    // Finds the fewest frames that fill 3 whole pixels. With labels 100 pixels and 10 s apart at
    // 25 frames per second, a frame is 0.4 pixels wide: 3 / 0.4 truncates to 7, but 2.8 pixels
    // count as 2, so the loop goes on to 8 frames, which make 3 pixels.
    FramesPerStep = std::max(1, media::TruncateToInt(kMinPixelsPerStep / pixelsPerFrame));
    while (WholePixels(FramesPerStep * pixelsPerFrame) < kMinPixelsPerStep) ++FramesPerStep;
    PixelsPerStep = WholePixels(FramesPerStep * pixelsPerFrame);

    // Rounds up past the last label that fits: a width of 650 counts as 700, which at 3 pixels a
    // step gives 233 steps.
    const int labelledWidth = (RulerWidth / LabelDistance() + 1) * LabelDistance();
    const int steps = RoundHalfAway(static_cast<double>(labelledWidth) / PixelsPerStep);
    VisibleFrames = FramesPerStep * steps;
    return steps;
}

int ZoomLevelToFit(int spanMs, bool wholeLabels) {
    const double labels =
        wholeLabels ? RulerWidth / LabelDistance() : static_cast<double>(RulerWidth) / LabelDistance();
    // For 62 s on 650 pixels with labels 100 apart, 6.5 labels need 9.5 s each, which level 11 (10
    // s) provides. Counting 6 whole labels needs 10.3 s and so level 12.
    const double needed = spanMs / 1000.0 / std::max(labels, 1.0);
    int level = 0;
    while (level < kMaxZoomLevel && SecondsPerLabel(level) < needed) ++level;
    return level;
}

int TimeToPixel(int ms) {
    // Uses the rounded grid, not the exact scale, so that items line up with the ruler's ticks.
    return WholePixels(static_cast<double>(MsToFrames(ms) - TimeOrigin) * PixelsPerStep / FramesPerStep);
}

int DurationToPixels(int ms) {
    return WholePixels(ProjectFrameRate() * ms * 0.001 / FramesPerStep * PixelsPerStep) + 1;
}

int PixelToTime(int x) {
    const double frame = static_cast<double>(x) / PixelsPerStep * FramesPerStep + TimeOrigin;
    return RoundHalfAway(std::max(frame, 0.0) / ProjectFrameRate() * 1000);
}

RulerTick SnapToRulerTick(int x) {
    int steps = x / PixelsPerStep;
    // With 8 pixels a step, x = 21 leaves 5 and goes on to 24, while x = 20 leaves exactly half
    // and stays at 16.
    if (x - steps * PixelsPerStep > PixelsPerStep / 2) ++steps;
    RulerTick tick{steps * PixelsPerStep, steps * FramesPerStep + TimeOrigin};
    if (tick.frame < 0) tick = {TimeToPixel(0), 0};
    tick.x = std::clamp(tick.x, -kMaxPixel, kMaxPixel);
    return tick;
}

int TickTimeAt(int x) {
    return FramesToMs(SnapToRulerTick(x).frame);
}

int FramesAcrossRuler() {
    return RulerWidth / PixelsPerStep * FramesPerStep;
}

void CenterViewOn(int frame) {
    TimeOrigin = std::max(0, (frame - FramesAcrossRuler() / 2) / FramesPerStep * FramesPerStep);
}

int ScrolledOrigin(int code, int endFrame) {
    const double labelFrames = ProjectFrameRate() * SecondsPerLabel(ZoomLevel);
    const int line = RoundHalfAway(labelFrames);
    const int page = RoundHalfAway(labelFrames * RulerWidth / LabelDistance());
    const auto forward = [&](int frames) {
        // Stops at the last frame, and never pulls back an origin that is already at or past the
        // end.
        return TimeOrigin < endFrame ? std::min(TimeOrigin + frames, endFrame - 1) : TimeOrigin;
    };
    switch (code) {
        case SB_LINELEFT: return std::max(TimeOrigin - line, 0);
        case SB_PAGELEFT: return std::max(TimeOrigin - page, 0);
        case SB_LINERIGHT: return forward(line);
        case SB_PAGERIGHT: return forward(page);
        case SB_LEFT: return 0;
        case SB_RIGHT: return forward(endFrame);
        default: return TimeOrigin;
    }
}

int CompositionEndFrame() {
    return MsToFrames(std::max(ItemListEnd(VideoItems), ItemListEnd(AudioItems)));
}

}  // namespace corvel
