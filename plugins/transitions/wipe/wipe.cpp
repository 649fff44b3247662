// A straight edge at any angle through a movable centre, with a soft band.
#include "callback/texts/parameter_names.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/common/transition.h"
#include "plugins/transitions/wipe/wipe_tools.h"

namespace plugin::wipe {
namespace {

constexpr Parameter kParameters[] = {
    Slider(Text::ParamAngle, 0, 360, 90),
    {Text::WipeCentreX, -50, 50, -50, 50, kCentreXFlags},
    Slider(Text::WipeCentreY, -50, 50, 0, kCentreYFlags),
    Slider(Text::ParamBlend, 0, 100, 10),
};

// The band slides across the edge as the centre crosses the frame, so that it lies wholly outside the frame
// at both ends of that journey.
class Edge {
public:
    Edge(const EffectFrame& frame, const ParameterValues& values)
        : frame_(frame),
          band_(DiagonalOf(frame) * values[kBlend] * 0.01),
          sine_(std::sin(values[kAngle] * kWipeRadiansPerDegree)),
          sine1024_(static_cast<int>(sine_ * 1024)) {
        const Vec2 centre{FromMiddle(frame.Width(), values[kCentreX]),
                          FromMiddle(frame.Height(), values[kCentreY])};
        sine1024_ == 0 ? PlaceLevel(values[kAngle], centre.y) : PlaceSlanted(values[kAngle], centre);
    }

    void DrawRow(int y) const { sine1024_ == 0 ? DrawLevelRow(y) : DrawSlantedRow(y); }

private:
    void PlaceLevel(double angle, double centreY) {
        const double height = frame_.Height();
        incomingAbove_ = angle < 90 || angle > 270;
        intercept_ = centreY + band_ * (incomingAbove_ ? centreY - height : centreY) / height;
    }

    void PlaceSlanted(double angle, Vec2 centre) {
        const double width = frame_.Width(), height = frame_.Height();
        slope_ = std::tan(angle * kWipeRadiansPerDegree);
        // Where the edge cuts the diagonal that runs across it, as a share of the width.
        const double atLeft = centre.y - slope_ * centre.x;
        const double travelled = (angle >= 90 && angle <= 180) || angle >= 270
                                     ? -atLeft / (slope_ - height / width) / width
                                     : (height - atLeft) / (slope_ + height / width) / width;
        const double bandAlongRow = std::abs(band_ / sine_);
        intercept_ =
            centre.y - slope_ * (centre.x + bandAlongRow * (angle <= 180 ? travelled : travelled - 1));
        bandColumns_ = std::trunc(bandAlongRow);
        if (bandColumns_ > 0) rampStep_ = static_cast<int64_t>(colorspace::kMaxValue * 256 / band_);
    }

    void DrawLevelRow(int y) const {
        RowBlender row(frame_, y);
        const double depth = static_cast<float>(incomingAbove_ ? y - intercept_ : intercept_ - y);
        if (depth >= band_) return row.Incoming();
        if (depth <= 0) return row.Outgoing();
        row.Fill(static_cast<int>(colorspace::kMaxValue * depth / band_));
    }

    void DrawSlantedRow(int y) const {
        RowBlender row(frame_, y);
        const double crossing = static_cast<float>((y - intercept_) / slope_);
        const double column = std::ceil(crossing);
        const auto ramp = [&](int x) {
            return rampStep_ * static_cast<int64_t>(sine_ * 1024 * (crossing - x)) >> 18;
        };
        if (sine1024_ > 0) {
            row.Incoming(column - bandColumns_);
            row.Mix(ramp, column);
            row.Outgoing();
        } else {
            row.Outgoing(column);
            row.Mix(ramp, column + bandColumns_);
            row.Incoming();
        }
    }

    const EffectFrame& frame_;
    double band_;
    // The sine itself sets the band's width along a row: cut to 1024ths it would widen the band many times
    // over near level angles.
    double sine_;
    int sine1024_;  // 0 for an edge that counts as level
    // The band's outgoing side is the line y = intercept_ + slope_ * x.
    double intercept_ = 0;
    double slope_ = 0;
    bool incomingAbove_ = false;
    double bandColumns_ = 0;
    int64_t rampStep_ = 0;  // weight for each pixel across the band, in 256ths
};

constexpr EffectDescription kEffects[] = {Transition<RenderRows<Edge>>({
    .title = Text::WipeTitle,
    .name = Text::WipeName,
    .description = Text::WipeDescription,
    .formats = kAllFormats,
    .parameters = kParameters,
    .toolFlags = kToolsOnAllMonitors,
    .createTools = CreateTools<Tools>,
})};

}  // namespace
}  // namespace plugin::wipe

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA613-438E-11d1-8C16-08003627E102",
    .implementationId = "F50EA614-438E-11d1-8C16-08003627E102",
    .effects = wipe::kEffects,
};
