// Fills the frame with a blend between the colours of two points.
#include "callback/texts/effects.h"
#include "plugins/effects/common/effect_module.h"
#include "plugins/effects/gradient/gradient_tools.h"

namespace plugin::gradient {
namespace {

// The order of the rows must match ParameterIndex, because the values are read by those indexes:
// seven shapes, the alternative box, four boundary modes, then six sliders for each point. A row
// added or moved here needs the same change in the enum, and the six of a point must stay
// together, since Stop reads them as one run.
constexpr Parameter kParameters[] = {
    RadioItem(Text::GradientLine, true, ParamFlags::kGroupStart),
    RadioItem(Text::GradientEllipse, false),
    RadioItem(Text::GradientRectangle, false),
    RadioItem(Text::GradientCone, false),
    RadioItem(Text::GradientDiamond, false),
    RadioItem(Text::GradientHyperbola, false),
    RadioItem(Text::GradientPinch, false),
    CheckBox(Text::GradientAlternative, false),
    RadioItem(Text::GradientContinue, true),
    RadioItem(Text::GradientClamp, false),
    RadioItem(Text::GradientRepeat, false),
    RadioItem(Text::GradientMirror, false),
    Slider(Text::GradientX0, -50, 50, -25, kResultX | ParamFlags::kGroupStart),
    Slider(Text::GradientY0, -50, 50, -25, kResultY),
    Slider(Text::GradientRed0, 0, 100, 100, ParamFlags::kRed),
    Slider(Text::GradientGreen0, 0, 100, 0, ParamFlags::kGreen),
    Slider(Text::GradientBlue0, 0, 100, 0, ParamFlags::kBlue),
    Slider(Text::GradientOpacity0, 0, 100, 100, ParamFlags::kOpacity),
    Slider(Text::GradientX1, -50, 50, 25, kResultX | ParamFlags::kGroupStart),
    Slider(Text::GradientY1, -50, 50, 25, kResultY),
    Slider(Text::GradientRed1, 0, 100, 0, ParamFlags::kRed),
    Slider(Text::GradientGreen1, 0, 100, 100, ParamFlags::kGreen),
    Slider(Text::GradientBlue1, 0, 100, 0, ParamFlags::kBlue),
    Slider(Text::GradientOpacity1, 0, 100, 100, ParamFlags::kOpacity),
};

// Counts along one side of a pixel, so a full grid takes 6 * 6 = 36 samples.
constexpr int kMostSamplesAcross = 6;

// The last item of a radio group that is on.
std::optional<size_t> Chosen(const ParameterValues& values, size_t first, size_t last) {
    // Walks down from `last`, so the highest index wins when several items are on. The test comes
    // before the decrement, which lets the loop end correctly even for `first` 0, where an
    // unsigned index could not go below it.
    for (size_t at = last + 1; at-- > first;) {
        if (values[at] >= 1) return at;
    }
    return std::nullopt;
}

// One point of the gradient, made from its six consecutive values. The position sliders run from
// -50 to 50 with 0 in the middle of the frame: -25 at a width of 720 gives 720 * 25 / 100 = 180.
// Flooring puts the point on a whole pixel, so one pixel's offset from it can be exactly zero.
struct Stop {
    Stop(const myimage& output, std::span<const float> values)
        : place{std::floor(output.Width() * (values[0] + 50.0) / 100),
                std::floor(output.Height() * (values[1] + 50.0) / 100)} {
        const auto level = [](double percent) {
            return static_cast<int>(colorspace::kMaxValue * percent / 100);
        };
        // The colour is converted to the output's space once here, so that Fill can blend
        // component by component without converting each pixel. Opacity is cut to a whole percent
        // first, the colours are not.
        color = output.Space().FromRgb(level(values[2]), level(values[3]), level(values[4]),
                                       level(std::floor(values[5])));
    }

    Vec2 place;
    PixelColor color;
};

// A shape is a function from a place, measured from point 0, to the share of point 1's colour there.
class Painter {
public:
    // The members are initialised in the order of their declaration: the two stops need `output_`,
    // and `span_` needs both stops. With no boundary item on, kContinue applies.
    Painter(const EffectFrame& frame, const ParameterValues& values)
        : output_(frame.Output()),
          from_(output_, std::span(values).subspan(kPoint0)),
          to_(output_, std::span(values).subspan(kPoint1)),
          span_(to_.place - from_.place),
          reach_{std::abs(span_.x), std::abs(span_.y)},
          alternative_(values[kAlternative] >= 1),
          boundary_(Chosen(values, kContinue, kMirror).value_or(kContinue)) {
        // A quality below 600 gives one sample, 600 gives two across, and 1000 or more gives six.
        const int count = std::clamp((frame.Quality() - 400) / 100, 1, kMostSamplesAcross);
        // Spreads the samples evenly about the pixel's middle: one sample sits at 0, two sit at
        // -0.25 and 0.25.
        for (int at = 0; at < count; ++at) offsets_.push_back((2 * at + 1) / (2.0 * count) - 0.5);
    }

    // False, with nothing written, when the two points make no such shape.
    bool Paint(size_t shape) const {
        // The cone needs only a direction and copes with points that coincide. A line needs two
        // distinct points, or its slope would divide by zero.
        if (shape == kCone) return Cone();
        if (shape == kLine) return span_ != Vec2{} && Line();
        // The remaining shapes divide by the distance along each axis, so points that share a row
        // or a column cannot make them.
        if (span_.x == 0 || span_.y == 0) return false;
        switch (shape) {
            case kEllipse: return alternative_ ? ConfocalEllipses() : Ellipses();
            case kRectangle: return Rectangles();
            case kDiamond: return Diamonds();
            case kHyperbola: return Hyperbolas();
            default: return Pinch();
        }
    }

private:
    // Projects the place onto the line between the points, giving 0 at point 0 and 1 at point 1.
    // With a span of (100, 0) the slope is (0.01, 0), and a pixel 25 to the right gets 0.25.
    bool Line() const {
        const Vec2 slope = span_ * (1 / Vec2SquaredLength(span_));
        const auto shape = [slope](Vec2 at) { return Vec2Dot(at, slope); };
        // The most the share can change between a pixel's middle and its corner.
        const double halfPixel = (std::abs(slope.x) + std::abs(slope.y)) / 2;
        // The mean of a straight ramp is its middle; the boundary bends it only at whole numbers.
        return Fill([&](Vec2 at) {
            const double middle = shape(at);
            // With a slope of (0.01, 0) a middle of 0.99 spans 0.985 to 0.995 and takes the short
            // way, while a middle of 1 spans 0.995 to 1.005, crosses a whole number and is
            // averaged.
            const bool straight =
                boundary_ == kContinue || Floor(middle - halfPixel) == Floor(middle + halfPixel);
            return straight ? Bounded(middle) : Mean(at, [&](Vec2 sample) { return Bounded(shape(sample)); });
        });
    }

    // The halving inside the root makes point 1 come out as 1: both scaled coordinates are 1
    // there, and sqrt((1 + 1) / 2) = 1.
    bool Ellipses() const {
        return FillSampled([scale = Scale()](Vec2 at) {
            return std::sqrt(Vec2SquaredLength(Vec2{at.x * scale.x, at.y * scale.y}) / 2);
        });
    }

    // Measures how much longer the way over both foci is than the way between them, so all curves
    // share the same foci. A reach of 50 by 30 puts them at 40 on either side of point 0, along
    // the longer axis.
    bool ConfocalEllipses() const {
        const double half = std::sqrt(std::abs(reach_.x * reach_.x - reach_.y * reach_.y));
        const Vec2 focus = reach_.y < reach_.x ? Vec2{half, 0} : Vec2{0, half};
        const auto detour = [=](Vec2 at) {
            return PointDistance(at, focus) + PointDistance(at, -focus) - 2 * half;
        };
        // Scaled to give 1 at point 1. The divisor is above zero because Paint lets in only spans
        // with both parts non-zero, which keeps point 1 off the segment between the foci.
        return FillSampled([=, scale = 1 / detour(span_)](Vec2 at) { return detour(at) * scale; });
    }

    // The coordinate that is larger in size decides, which makes the curves rectangles. The
    // alternative keeps its sign, so -1, 0 and 1 become 0, 0.5 and 1 and the blend runs right
    // across point 0.
    bool Rectangles() const {
        return Fill([&](Vec2 at) {
            const double across = at.x / span_.x, up = at.y / span_.y;
            const double larger = std::abs(across) >= std::abs(up) ? across : up;
            return Bounded(alternative_ ? (larger + 1) / 2 : std::abs(larger));
        });
    }

    // The share is the angle around point 0, counted in turns from the direction of point 1. It
    // stays within one turn by itself, so the boundary mode is not applied. Coinciding points have
    // no direction, and a fixed angle of 1 radian stands in.
    bool Cone() const {
        constexpr double kTurn = 2 * std::numbers::pi;
        constexpr double kSmoothDistance = 16;
        const double reference = span_ == Vec2{} ? 1 : std::atan2(span_.x, span_.y);
        const auto turned = [=](Vec2 at) {
            // The difference of two angles lies between -1 and 1 turns; adding 1 and taking a
            // whole turn off anything above 1 leaves a share above 0 and up to 1.
            const double share = (std::atan2(at.x, at.y) - reference) / kTurn + 1;
            return share > 1 ? share - 1 : share;
        };
        // The alternative rises to 1 at half a turn and falls back to 0, so both sides of the seam
        // meet in the same colour.
        const auto folded = [&](double share) { return alternative_ ? 1 - std::abs(2 * share - 1) : share; };
        // Only pixels at the tip or on the seam differ from their middles.
        return Fill([&](Vec2 at) {
            const double middle = turned(at), distance = Vec2Length(at);
            // The second test is the arc from the pixel to the seam, in pixels. At distance 100 a
            // share of 0.001 is about 0.63 pixels away and is averaged, a share of 0.002 about
            // 1.26 and is not.
            const bool smooth =
                distance > kSmoothDistance && std::min(middle, 1 - middle) * kTurn * distance > 1;
            return smooth ? folded(middle) : Mean(at, [&](Vec2 sample) { return folded(turned(sample)); });
        });
    }

    // Half the sum of the scaled distances along the axes, which is 1 at point 1. The alternative
    // keeps the signs and so becomes a straight ramp.
    bool Diamonds() const {
        return FillSampled([&, scale = Scale() * 0.5](Vec2 at) {
            return Vec2Dot(alternative_ ? at : Vec2{std::abs(at.x), std::abs(at.y)}, scale);
        });
    }

    // The share is 0 on both diagonals, 1 at the reach across and -1 at the reach up; the
    // alternative drops the sign.
    bool Hyperbolas() const {
        return FillSampled([&, scale = Scale()](Vec2 at) {
            const double across = at.x * scale.x, up = at.y * scale.y;
            const double share = across * across - up * up;
            return alternative_ ? std::abs(share) : share;
        });
    }

    // The product is 0 along both axes through point 0 and grows towards the corners. The
    // alternative maps -1 to 1 onto 0 to 1, which puts the axes at 0.5.
    bool Pinch() const {
        return FillSampled([&, scale = Scale().x * Scale().y](Vec2 at) {
            const double share = at.x * at.y * scale;
            return alternative_ ? (share + 1) / 2 : std::abs(share);
        });
    }

    // Needs both parts of `reach_` non-zero, which Paint checks before any shape that calls this.
    Vec2 Scale() const { return {1 / reach_.x, 1 / reach_.y}; }

    // Faster than the library's, and shares stay inside an int's range.
    static int Floor(double value) {
        const int cut = static_cast<int>(value);
        // The cast cuts towards zero, so a negative fraction needs one less: -0.25 is cut to 0 and
        // gives -1, while -2 stays -2.
        return cut - (value < cut);
    }

    // For a share of 1.25, clamp gives 1, repeat 0.25 and mirror 0.75; for -0.25 they give 0, 0.75
    // and 0.25. Under kContinue the share passes unchanged, and Fill limits it at the end.
    double Bounded(double share) const {
        switch (boundary_) {
            case kClamp: return std::clamp(share, 0.0, 1.0);
            case kRepeat: return share - Floor(share);
            case kMirror: return std::abs(share - 2 * Floor((share + 1) / 2));
            default: return share;
        }
    }

    double Mean(Vec2 pixel, auto shape) const {
        double sum = 0;
        for (const double up : offsets_) {
            for (const double across : offsets_) sum += shape(pixel + Vec2{across, up});
        }
        return sum / static_cast<double>(offsets_.size() * offsets_.size());
    }

    // The boundary is applied to each sample before averaging, which softens the jump in repeat
    // mode: samples of 0.99 and 1.01 become 0.99 and 0.01 and average to 0.5, where their plain
    // mean of 1 would wrap to 0.
    bool FillSampled(auto shape) const {
        return Fill([&](Vec2 at) { return Mean(at, [&](Vec2 sample) { return Bounded(shape(sample)); }); });
    }

    bool Fill(auto shareAt) const {
        const colorspace space = output_.Space();
        const PixelColor from = from_.color, to = to_.color;
        for (int y = 0; y < output_.Height(); ++y) {
            Vec2 at = Vec2{0, 1.0 * y} - from_.place;
            for (uint32_t& pixel : output_.Row(y)) {
                // Rounding must not leave a point short of its own colour.
                const double exact = shareAt(at);
                // This also limits shares outside 0 to 1, so the mix below never leaves the range
                // between the two colours.
                const double share = exact > 1 - 1e-9 ? 1 : exact < 1e-9 ? 0 : exact;
                // The cast drops the fraction, so from 0 to 100 a share a hair below 1 would give
                // 99; a share of exactly 1 gives 100.
                const auto mix = [share](int a, int b) { return static_cast<int>(a + share * (b - a)); };
                const auto part = [&](int index) {
                    return mix(from.components[index], to.components[index]);
                };
                pixel = space.Pack({{part(0), part(1), part(2)}, mix(from.alpha, to.alpha)});
                ++at.x;
            }
        }
        return true;
    }

    const myimage& output_;
    Stop from_;
    Stop to_;
    Vec2 span_;
    Vec2 reach_;
    bool alternative_;
    size_t boundary_;
    std::vector<double> offsets_;  // of a pixel's samples
};

// The values are taken at a single time for the whole frame. When no shape is chosen, or the
// points cannot make it, Paint has written nothing, so the output is cleared instead; `*shape` is
// reached only when there is one.
bool Render(const EffectFrame& frame) {
    const ParameterValues values = frame.ValuesAt(FieldTimesAt(frame.Position(), frame.Length(), 0).a);
    const auto shape = Chosen(values, kLine, kPinch);
    if (!shape || !Painter(frame, values).Paint(*shape)) frame.Output().Clear();
    frame.ReportFieldsRendered();
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::GradientTitle,
                                           .name = Text::GradientName,
                                           .description = Text::GradientDescription,
                                           .minInputs = 0,
                                           .maxInputs = 0,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kAllFormats,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors,
                                           .createTools = CreateTools<Tools>}};

}  // namespace
}  // namespace plugin::gradient

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "DE3E8087-CD5A-11d0-8A90-00A0C91D299F",
    .implementationId = "DE3E8088-CD5A-11d0-8A90-00A0C91D299F",
    .effects = gradient::kEffects};
