// The outgoing picture is turned over like a page: a corner is folded back along a line that crosses the
// frame.
#include <numbers>

#include "callback/texts/parameter_names.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/common/transition.h"
#include "plugins/transitions/leafturn/leafturn_tools.h"

namespace plugin::leafturn {
namespace {

constexpr Parameter kParameters[] = {
    Slider(Text::ParamRed, 0, 100, 100, ParamFlags::kRed),
    Slider(Text::ParamGreen, 0, 100, 100, ParamFlags::kGreen),
    Slider(Text::ParamBlue, 0, 100, 100, ParamFlags::kBlue),
    Slider(Text::ParamAngle, 0, 360, 30),
    {Text::PageCurlPercent, 0, 100, 0, 100},
    Slider(Text::PageCurlLight, 0, 100, 50),
};

constexpr double kShadowDepth = 0.4;

// The brightness of the curl, from 1 on the light line (`away` 0) to 0 (`away` 1 and beyond).
class Falloff {
public:
    Falloff() {
        for (int at = 0; at <= kSteps; ++at)
            table_[at] = static_cast<float>(1 - std::sin(at * std::numbers::pi / 2 / kSteps));
    }
    double operator()(double away) const {
        return away < 1 ? table_[static_cast<int>(away * kSteps + 0.5)] : 0;
    }

private:
    static constexpr int kSteps = 2048;
    std::array<float, kSteps + 1> table_;
};
const Falloff kFalloff;

// The side of a straight edge that its unit normal points to.
struct HalfPlane {
    // The left of the way from one point to the other.
    static HalfPlane LeftOf(Vec2 from, Vec2 to) {
        const Vec2 normal = Vec2Normalize(Vec2{from.y - to.y, to.x - from.x});
        return {normal, Vec2Dot(normal, from)};
    }

    double Depth(Vec2 point) const { return Vec2Dot(normal, point) - offset; }

    // The share of a pixel's square that lies inside.
    double Coverage(Vec2 pixel) const {
        const double depth = Depth(pixel);
        if (std::abs(depth) >= 1) return depth > 0;
        const auto [narrow, wide] = std::minmax({std::abs(normal.x), std::abs(normal.y)});
        const double toCorner = (wide + narrow) / 2 - std::abs(depth);
        const double beyond = toCorner <= 0       ? 0
                              : toCorner < narrow ? toCorner * toCorner / (2 * wide * narrow)
                                                  : 0.5 - std::abs(depth) / wide;
        return depth > 0 ? 1 - beyond : beyond;
    }

    Vec2 normal;
    double offset = 0;
};

// The two edges that lead from the ends of the fold to a tip.
struct Wing {
    Wing() = default;
    Wing(Vec2 foldOnX, Vec2 tip, Vec2 foldOnY)
        : first(HalfPlane::LeftOf(foldOnX, tip)), second(HalfPlane::LeftOf(tip, foldOnY)) {}

    double Coverage(Vec2 pixel) const { return std::min(first.Coverage(pixel), second.Coverage(pixel)); }

    HalfPlane first;
    HalfPlane second;
};

uint32_t Weight(double share) {
    return static_cast<int>(share * kFullWeight + 0.5);
}

uint32_t Dimmed(uint32_t pixel, double brightness) {
    return MixPixels(pixel & media::kAlphaMask, pixel, Weight(brightness));
}

// Points are measured from the folded corner into the frame, which makes all four corners alike.
class Curl {
public:
    Curl(const EffectFrame& frame, const ParameterValues& values)
        : frame_(frame), corner_(CornerAt(values[kAngle])) {
        const double fromLevel = std::abs(std::remainder(values[kAngle], 180.0));
        const double angle = std::clamp(fromLevel, 0.1, 89.9) * std::numbers::pi / 180;
        const Vec2 inward{std::cos(angle), std::sin(angle)};
        curled_ = values[kCurl] / 100.0 * (frame.Width() * inward.x + frame.Height() * inward.y);
        light_ = values[kLight] / 100.0 * curled_;
        page_ = {inward, curled_};

        const Vec2 foldOnX{curled_ / inward.x, 0}, foldOnY{0, curled_ / inward.y};
        const Vec2 tip = inward * (2 * curled_);
        flap_ = Wing(foldOnX, tip, foldOnY);
        shadowLength_ = std::max(curled_ - 2 * light_, 0.0);
        shadow_ = Wing(foldOnX, tip + Vec2{0, shadowLength_}, foldOnY);

        const auto channel = [&](Value value) {
            return static_cast<int>(colorspace::kMaxValue * values[value] / 100);
        };
        const colorspace rgba;
        back_ = rgba.Pack(rgba.FromRgb(channel(kRed), channel(kGreen), channel(kBlue)));
    }

    void DrawRow(int y) const {
        if (curled_ <= 0) return;
        uint32_t* const page = frame_.Input(0).Row(y).data();
        const uint32_t* const incoming = frame_.Input(1).Row(y).data();
        const int width = frame_.Width();
        const double fromCornerY = corner_.top ? frame_.Height() - y : y;
        const double reach = curled_ + shadowLength_ * page_.normal.y + 1;
        for (int step = 0; step < width; ++step) {
            const int x = corner_.right ? width - 1 - step : step;
            const Vec2 point{static_cast<double>(corner_.right ? width - x : x), fromCornerY};
            const double depth = page_.Depth(point);
            if (depth > reach) break;
            page[x] = depth <= -1 ? incoming[x] : Shaded(point, depth, page[x], incoming[x]);
        }
    }

private:
    // The flap and the page beside it are brightest on the light line, and black at the fold.
    double BrightnessAt(double depth) const {
        return kFalloff(depth <= light_ ? (light_ - depth) / light_ : (depth - light_) / (curled_ - light_));
    }

    uint32_t Shaded(Vec2 point, double depth, uint32_t pixel, uint32_t incoming) const {
        const double brightness = BrightnessAt(depth);
        const double onFlap = flap_.Coverage(point);
        if (onFlap < 1) {
            const double curved = depth < light_ && light_ > 0 ? brightness : 1;
            const double shadowed = shadowLength_ > 0 ? 1 - kShadowDepth * shadow_.Coverage(point) : 1;
            pixel = Dimmed(pixel, curved * shadowed);
        }
        if (onFlap > 0) pixel = MixPixels(pixel, Dimmed(back_, brightness), Weight(onFlap));
        return depth >= 1 ? pixel : MixPixels(incoming, pixel, Weight(page_.Coverage(point)));
    }

    const EffectFrame& frame_;
    Corner corner_;
    double curled_;  // from the corner to the fold, and from the fold to the flap's tip
    double light_;   // from the fold to the light line
    double shadowLength_;
    HalfPlane page_;  // what has not lifted
    Wing flap_;
    Wing shadow_;
    uint32_t back_;
};

constexpr EffectDescription kEffects[] = {Transition<RenderRows<Curl>>({
    .title = Text::PageCurlTitle,
    .name = Text::PageCurlName,
    .description = Text::PageCurlDescription,
    .infoFlags = EffectInfoFlag::kResultInFirstInput,
    .parameters = kParameters,
    .missingMeansStart = true,
    .toolFlags = kToolsOnAllMonitors,
    .createTools = CreateTools<Tools>,
})};

}  // namespace
}  // namespace plugin::leafturn

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "DE3E8071-CD5A-11d0-8A90-00A0C91D299F",
    .implementationId = "DE3E8072-CD5A-11d0-8A90-00A0C91D299F",
    .capabilities = 1,
    .effects = leafturn::kEffects,
};
