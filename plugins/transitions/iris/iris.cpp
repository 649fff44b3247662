// The incoming picture shows inside a growing ellipse, which has a soft band within its rim.
#include <numbers>

#include "callback/texts/parameter_names.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/common/transition.h"
#include "plugins/transitions/iris/iris_tools.h"

namespace plugin::iris {
namespace {

constexpr Parameter kParameters[] = {
    {Text::ParamCentreX, -150, 150, 10, 0, kCentreXFlags},
    {Text::ParamCentreY, -150, 150, 0, 30, kCentreYFlags},
    {Text::IrisRadius, 0, 100, 0, 30},
    Slider(Text::ParamBlend, 0, 100, 10),
    Slider(Text::IrisEccentricity, 0, 100, 0),
    Slider(Text::ParamAngle, 0, 360, 0),
};

// The short axis as a share of the long one, when the ellipse has become a line.
constexpr double kThinnest = 1e-4;

// An offset (dx, dy) from the centre has the measure a dx^2 + 2 b dx dy + c dy^2: the square of the long
// half-axis of the like ellipse through it.
class Iris {
public:
    Iris(const EffectFrame& frame, const ParameterValues& values)
        : frame_(frame),
          centreX_(static_cast<int>(FromMiddle(frame.Width(), values[kCentreX]))),
          centreY_(static_cast<int>(FromMiddle(frame.Height(), values[kCentreY]))),
          radius_(std::trunc(DiagonalOf(frame) * values[kRadius] * 0.02)),
          band_(std::trunc(DiagonalOf(frame) * values[kBlend] * 0.01)) {
        const double roundness = radius_ == 0 ? 1 : 1 - values[kEccentricity] / (100 - 100 / (radius_ + 1));
        const double stretch = std::pow(std::max(roundness, kThinnest), -2) - 1;
        const double angle = values[kAngle] * std::numbers::pi / 180;
        const double sine = std::sin(angle), cosine = std::cos(angle);
        a_ = 1 + stretch * sine * sine;
        b_ = -stretch * sine * cosine;
        c_ = 1 + stretch * cosine * cosine;
    }

    void DrawRow(int y) const {
        RowBlender row(frame_, y);
        const double dy = y - centreY_;
        // The row's nearest approach to the centre, and from it how far the row runs inside an ellipse.
        const double nearestX = centreX_ - b_ * dy / a_;
        const double nearestMeasure = (c_ - b_ * b_ / a_) * dy * dy;
        const auto halfChord = [&](double radius) {
            return std::sqrt(std::max(radius * radius - nearestMeasure, 0.0) / a_);
        };
        if (nearestMeasure >= radius_ * radius_) return row.Outgoing();

        const double rampStep = kFullWeight / std::max(band_, 1.0);
        const double inner = std::max(radius_ - band_, 0.0);
        const auto ramp = [&](int x) {
            const double dx = x - centreX_;
            const double measure = std::max(a_ * dx * dx + 2 * b_ * dx * dy + c_ * dy * dy, 0.0);
            return measure < inner * inner ? kFullWeight : (radius_ - std::sqrt(measure)) * rampStep + 0.5;
        };
        row.Outgoing(nearestX - halfChord(radius_));
        row.Mix(ramp, nearestX - halfChord(inner) + 1);
        row.Incoming(nearestX + halfChord(inner));
        row.Mix(ramp, nearestX + halfChord(radius_) + 1);
        row.Outgoing();
    }

private:
    const EffectFrame& frame_;
    int centreX_;
    int centreY_;
    double radius_;  // whole pixels, as is the band
    double band_;
    double a_, b_, c_;
};

constexpr EffectDescription kEffects[] = {Transition<RenderRows<Iris>>({
    .title = Text::IrisTitle,
    .name = Text::IrisName,
    .description = Text::IrisDescription,
    .formats = kAllFormats,
    .parameters = kParameters,
    .toolFlags = kToolsOnAllMonitors,
    .createTools = CreateTools<Tools>,
})};

}  // namespace
}  // namespace plugin::iris

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "DE3E8075-CD5A-11d0-8A90-00A0C91D299F",
    .implementationId = "DE3E8076-CD5A-11d0-8A90-00A0C91D299F",
    .capabilities = 1,
    .effects = iris::kEffects,
};
