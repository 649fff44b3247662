// Turns the picture around a point, by an angle that grows with the distance and then levels off.
#include "callback/texts/effects.h"
#include "callback/texts/parameter_names.h"
#include "plugins/effects/common/warp_effect.h"
#include "plugins/effects/twirl/twirl_tools.h"

namespace plugin::twirl {
namespace {

constexpr Parameter kParameters[] = {
    Slider(Text::ParamCentreX, -50, 50, 0, kResultX),
    Slider(Text::ParamCentreY, -50, 50, 0, kResultY),
    Slider(Text::TwirlStrength, 0, 100, 10),
    Slider(Text::TwirlRadius, 0, 100, 100),
    Slider(Text::TwirlPhase, 0, 360, 0),
    Slider(Text::TwirlScale, 0, 100, 100),
    kSpeedItem,
    kMediumItem,
    kHighQualityItem,
};

// Replaces a scale or radius of 0, so that the enlargement, one divided by the scale, stays
// finite.
constexpr double kNearlyZero = 1e-30;

// Maps a point of the output to the point of the input that it shows. The constructor works out
// the rotation for evenly spaced distances once, and MapInverse looks it up, so no sine or cosine
// is needed per pixel.
class TwirlMapping {
public:
    // The vertical offset is a share of the width: stored projects count on that.
    TwirlMapping(double width, double height, const ParameterValues& values)
        : centre_{width * (0.5 + values[kCentreX] * 0.01), height * 0.5 + width * values[kCentreY] * 0.01},
          enlargement_(1 / std::max(values[kScale] / 100.0, kNearlyZero)) {
        const double diagonal = std::hypot(width, height);
        // A radius of 100 is half the diagonal.
        const double radius = std::max(values[kRadius] * diagonal * 0.005, kNearlyZero);
        const double farthest =
            std::hypot(std::max(centre_.x, width - centre_.x), std::max(centre_.y, height - centre_.y));
        // The last step falls on the corner farthest from the centre. This holds for a centre
        // outside the picture too: at 1920 by 1080 a vertical value of 50 puts it at 540 + 960 =
        // 1500, and the farthest row is then row 0.
        stepsPerPixel_ = kSteps / farthest;
        // One entry more than the steps 0 to kSteps need: a place of exactly kSteps makes
        // MapInverse read entry kSteps + 1.
        turns_.resize(kSteps + 2);
        for (size_t step = 0; step < turns_.size(); ++step) {
            const double distance = step / stepsPerPixel_;
            const double falloff = Falloff(distance, radius, diagonal);
            // The twist is in radians. Near the centre it grows with the distance, and far out it
            // nears strength * radius / diagonal: strength 10 with a radius of half the diagonal
            // gives 5, about 286 degrees.
            const double twist = values[kStrength] * std::lerp(distance, radius, falloff) / diagonal;
            turns_[step] = media::Vec2AtDegrees(-twist * 180 / std::numbers::pi - values[kPhase]);
        }
    }

    media::WarpPoint MapInverse(media::WarpPoint at) const {
        // The offset is enlarged, so the picture shrinks: a scale of 50 doubles it, and an output
        // point 100 pixels from the centre shows what lies 200 pixels away.
        const Vec2 away = (Vec2{at.x, at.y} - centre_) * enlargement_;
        // The enlargement can carry a point beyond the farthest corner; the limit gives such
        // points the last rotation and keeps the index inside the table.
        const double place = std::min<double>(Vec2Length(away) * stepsPerPixel_, kSteps);
        const int step = static_cast<int>(place);
        // Blends the two neighbouring entries by the fraction: place 10.25 takes three quarters of
        // entry 10 and one quarter of entry 11.
        const Vec2 turn = turns_[step] + (turns_[step + 1] - turns_[step]) * (place - step);
        const Vec2 source = centre_ + Vec2Rotate(away, turn);
        return {source.x, source.y};
    }

private:
    static constexpr int kSteps = 4096;

    // 0 at the centre, a half at the radius, nearly 1 far away.
    static double Falloff(double distance, double radius, double diagonal) {
        const auto sixthPower = [](double base) { return base * base * base * base * base * base; };
        if (distance < radius) return 0.5 * sixthPower(distance / radius);
        // Joins the inner curve without a jump: at the radius the exponent is 1, so this gives 1 -
        // 0.5 * 1 = 0.5. With diagonal 1000, radius 500 and distance 1500 the exponent is 0.5 and
        // the result about 0.997.
        return 1 - 0.5 * sixthPower(std::exp2(diagonal / (diagonal - radius + distance)) - 1);
    }

    Vec2 centre_;
    double enlargement_;
    double stepsPerPixel_;
    std::vector<Vec2> turns_;  // by distance, out to the input's farthest corner
};

bool Render(const EffectFrame& frame) {
    for (const auto& [rows, values] : frame.Passes()) {
        // Built anew for each pass, because the passes bring their own parameter values.
        const TwirlMapping mapping(frame.Width(), frame.Height(), values);
        if (!WarpRows(frame, rows, [&](media::WarpPoint at) { return mapping.MapInverse(at); })) return false;
    }
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::TwirlTitle,
                                           .name = Text::TwirlName,
                                           .description = Text::TwirlDescription,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kAllAlphaFormats,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors | MonitorFlag::kToolDrawsFrame,
                                           .createTools = CreateTools<Tools>}};

}  // namespace
}  // namespace plugin::twirl

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA649-438E-11d1-8C16-08003627E11C",
    .implementationId = "F50EA649-438E-11d1-8C16-08003627E11C",
    .effects = twirl::kEffects};
