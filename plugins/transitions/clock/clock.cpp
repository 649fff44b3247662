// A hand sweeps counter-clockwise around a centre and leaves a wedge of the incoming picture behind it.
#include <utility>

#include "callback/texts/parameter_names.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/clock/clock_tools.h"
#include "plugins/transitions/common/transition.h"

namespace plugin::clock_wipe {
namespace {

constexpr Parameter kParameters[] = {
    Slider(Text::ParamAngle, 0, 360, 1),
    Slider(Text::WipeCentreX, -50, 50, 0, kCentreXFlags),
    Slider(Text::WipeCentreY, -50, 50, 0, kCentreYFlags),
    Slider(Text::ParamBlend, 0, 100, 10),
    {Text::ClockPercent, 0, 100, 0, 100},
};

constexpr double kMostPercent = 99.9;

// Keeps a ray from lying along the rows.
double SafeAngle(double degrees) {
    return degrees >= 180 && degrees < 180.5 ? 180.5 : std::clamp(degrees, 0.5, 359.5);
}

// One side of the wedge, as the rows meet it.
struct Side {
    Side() = default;
    Side(double degrees, double blendDistance)
        : pointsUp(degrees < 180),
          slope(std::tan(degrees * kWipeRadiansPerDegree)),
          band(std::abs(blendDistance / std::sin(degrees * kWipeRadiansPerDegree))),
          rampStep(std::trunc(kFullWeight * 1024 / (band + 1)) / 1024) {}

    // `depth` counts columns from the band's outer edge.
    double WeightAt(double depth) const { return rampStep * (depth + 1); }

    bool pointsUp = false;
    double slope = 1;
    double band = 0;  // along a row
    double rampStep = 0;
};

class Wedge {
public:
    Wedge(const EffectFrame& frame, const ParameterValues& values)
        : frame_(frame),
          centre_{FromMiddle(frame.Width(), values[kCentreX]), FromMiddle(frame.Height(), values[kCentreY])} {
        double start = values[kAngle];
        double end = start + std::min<double>(values[kPercent], kMostPercent) * 3.6;
        // A wedge across 0 degrees is drawn as the rest of the circle, with the pictures exchanged.
        swapped_ = end >= 360 && end > start;
        if (swapped_) end = std::exchange(start, end - 360);
        start = SafeAngle(start);
        end = SafeAngle(end);
        turned_ = (end - start) / 360;

        const double blendDistance = DiagonalOf(frame) * (values[kBlend] * 1.8) * 0.002;
        start_ = Side(start, blendDistance);
        end_ = Side(end, blendDistance);
    }

    // Above the centre the angle falls from left to right, below it rises. So a row's part of the wedge ends
    // at one ray, and begins at the other or else at the left border.
    void DrawRow(int y) const {
        RowBlender row(frame_, y, swapped_);
        const bool above = y >= centre_.y;
        const Side& left = above ? end_ : start_;
        const Side& right = above ? start_ : end_;
        if (turned_ == 0 || right.pointsUp != above) return row.Outgoing();

        const auto crossing = [&](const Side& side) { return centre_.x + (y - centre_.y) / side.slope; };
        // The bands move out of the wedge as it grows, so that they are gone when it is empty or full.
        const double begin = left.pointsUp == above ? crossing(left) - turned_ * left.band : -HUGE_VAL;
        const double end = crossing(right) + turned_ * right.band;
        const auto ramp = [&](int x) { return std::min(left.WeightAt(x - begin), right.WeightAt(end - x)); };
        row.Outgoing(begin);
        row.Mix(ramp, std::min(begin + left.band, end));
        row.Incoming(end - right.band);
        row.Mix(ramp, end);
        row.Outgoing();
    }

private:
    const EffectFrame& frame_;
    Vec2 centre_;
    bool swapped_;
    double turned_;  // the wedge's share of the circle
    Side start_;
    Side end_;
};

constexpr EffectDescription kEffects[] = {Transition<RenderRowsAndReport<Wedge>>({
    .title = Text::ClockTitle,
    .name = Text::ClockName,
    .description = Text::ClockDescription,
    .formats = kAllFormats,
    .parameters = kParameters,
    .toolFlags = kToolsOnAllMonitors,
    .createTools = CreateTools<Tools>,
})};

}  // namespace
}  // namespace plugin::clock_wipe

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA617-438E-11d1-8C16-08003627E102",
    .implementationId = "F50EA618-438E-11d1-8C16-08003627E102",
    .capabilities = 1,
    .effects = clock_wipe::kEffects,
};
