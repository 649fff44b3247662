// Two parallel soft edges move apart from a centre line and uncover the incoming picture between them.
#include "callback/texts/parameter_names.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/common/transition.h"
#include "plugins/transitions/twinwipe/twinwipe_tools.h"

namespace plugin::twinwipe {
namespace {

// The rows have to keep the order of the enum Value, whose members index the values.
constexpr Parameter kParameters[] = {
    {Text::ParamAngle, 0, 360, 0, 180},
    {Text::DoubleWipePercent, 0, 100, 0, 100},
    Slider(Text::ParamBlend, 0, 100, 10),
    Slider(Text::DoubleWipeCentreX, -50, 50, 0, kCentreXFlags),
    Slider(Text::DoubleWipeCentreY, -50, 50, 0, kCentreYFlags),
};

// The constructor turns the parameter values into pixel measures, and DrawRow only reads them, so
// no row depends on another. The frame is held by reference and has to outlive the object.
class Opening {
public:
    Opening(const EffectFrame& frame, const ParameterValues& values)
        : frame_(frame),
          centre_{FromMiddle(frame.Width(), values[kCentreX]), FromMiddle(frame.Height(), values[kCentreY])},
          band_(DiagonalOf(frame) * values[kBlend] * 0.002),
          slope_(std::tan(values[kAngle] * kWipeRadiansPerDegree)),
          sine_(std::sin(values[kAngle] * kWipeRadiansPerDegree)),
          sine1024_(static_cast<int>(sine_ * 1024)) {
        const double toCorner = std::hypot(frame.Width() - centre_.x, frame.Height() - centre_.y);
        // With the centre in the middle of a 300 by 400 frame, both distances are 250. A blend of
        // 10 gives a band of 10, so 50 per cent opens each side by 130. The band is added so that
        // at 100 per cent the soft part lies beyond the corner as well.
        halfWidth_ = (std::max(toCorner, DiagonalOf(frame) - toCorner) + band_) * values[kPercent] * 0.01;
    }

    // A slanted row divides by the sine and the slope, which are close to zero for these angles.
    void DrawRow(int y) const { sine1024_ == 0 || sine1024_ == 1 ? DrawLevelRow(y) : DrawSlantedRow(y); }

private:
    void DrawLevelRow(int y) const {
        RowBlender row(frame_, y);
        const int middle = dwRound(centre_.y);
        const int lower = middle - static_cast<int>(halfWidth_);
        const int upper = middle + static_cast<int>(halfWidth_);
        if (y < lower || y >= upper) return row.Outgoing();
        const int bandRows = dwRound(band_);
        // The limits at the middle keep the two bands from crossing while the opening is narrower
        // than both. With a band of 0 each row inside the opening returns here, before the
        // division.
        if (y >= std::min(lower + bandRows, middle) && y < std::max(upper - bandRows, middle))
            return row.Incoming();
        // With lower 80, middle 100, upper 120 and a band of 10, rows 85 and 115 both have depth 5
        // and get half of kMaxValue.
        const int depth = y < middle ? y - lower : upper - y;
        row.Fill(static_cast<int>(colorspace::kMaxValue * depth / band_));
    }

    void DrawSlantedRow(int y) const {
        // Converts a distance across the edges into columns: at 30 degrees, 10 pixels across cover
        // about 20 along the row.
        const auto alongRow = [&](double across) { return static_cast<int>(std::abs(across / sine_)); };
        // Solves the centre line for x in this row.
        const int middle = static_cast<int>((y - (centre_.y - centre_.x * slope_)) / slope_);
        const int left = middle - alongRow(halfWidth_);
        const int right = middle + alongRow(halfWidth_);
        const int bandColumns = alongRow(band_);
        // The weight gained for each column, as a fixed-point number: the factors 256 and 1024 add
        // 8 and 10 fractional bits, which the shift by 18 removes. A positive bandColumns also
        // means that band_ is not zero.
        const int64_t step =
            bandColumns > 0 ? static_cast<int64_t>(static_cast<int64_t>(colorspace::kMaxValue * 256 / band_) *
                                                   sine_ * 1024)
                            : 0;
        const auto rampFrom = [step](int edge) {
            // The sign of the product depends on the edge and on the angle; the absolute value
            // lets one ramp serve both edges.
            return [=](int x) { return std::abs((edge - x) * step >> 18); };
        };
        RowBlender row(frame_, y);
        row.Outgoing(left);
        // As in a level row, the ramps stop at the middle when the opening is too narrow for both
        // bands.
        row.Mix(rampFrom(left), std::min(left + bandColumns, middle));
        row.Incoming(std::max(right - bandColumns, middle));
        row.Mix(rampFrom(right), right);
        row.Outgoing();
    }

    const EffectFrame& frame_;
    Vec2 centre_;
    double band_;  // this and halfWidth_ are measured across the edges
    double halfWidth_;
    double slope_;
    // Distances along a row divide by the sine itself: cut to 1024ths it would open the wipe many times too
    // wide near level angles.
    double sine_;
    int sine1024_;
};

constexpr EffectDescription kEffects[] = {Transition<RenderRowsAndReport<Opening>>({
    .title = Text::DoubleWipeTitle,
    .name = Text::DoubleWipeName,
    .description = Text::DoubleWipeDescription,
    .formats = kAllFormats,
    .parameters = kParameters,
    .toolFlags = kToolsOnAllMonitors,
    .createTools = CreateTools<Tools>,
})};

}  // namespace
}  // namespace plugin::twinwipe

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "DE3E8067-CD5A-11d0-8A90-00A0C91D299F",
    .implementationId = "DE3E8068-CD5A-11d0-8A90-00A0C91D299F",
    .capabilities = 1,
    .effects = twinwipe::kEffects,
};
