// Draws a straight arrow on a transparent frame. A pixel's middle is at its whole coordinates.
#include "callback/texts/effects.h"
#include "callback/texts/parameter_names.h"
#include "plugins/effects/arrow/arrow_tools.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin::arrow {
namespace {

constexpr Parameter kParameters[] = {
    Slider(Text::ParamRed, 0, 100, 100, ParamFlags::kRed),
    Slider(Text::ParamGreen, 0, 100, 100, ParamFlags::kGreen),
    Slider(Text::ParamBlue, 0, 100, 100, ParamFlags::kBlue),
    Slider(Text::ArrowStartX, -50, 50, 0, ParamFlags::kHorizontal),
    Slider(Text::ArrowStartY, -50, 50, 0, ParamFlags::kVertical),
    Slider(Text::ParamAngle, 0, 360, 45),
    Slider(Text::ItemLength, 0, 100, 20),
    Slider(Text::ArrowThickness, 0, 100, 5),
};

// The inside is to the left of the way from `from` to `to`.
class Edge {
public:
    Edge(Vec2 from, Vec2 to) : from_(from), inward_(Vec2Rotate(Vec2Normalize(to - from), {0, 1})) {}

    double DepthOf(Vec2 point) const { return Vec2Dot(point - from_, inward_); }

    // The share of a pixel's square that is inside, when its middle is that deep.
    double Coverage(double depth) const {
        const auto [narrow, wide] = std::minmax({std::abs(inward_.x), std::abs(inward_.y)});
        const double overhang = (wide + narrow) / 2 - std::abs(depth);
        const double cutOff = overhang <= 0       ? 0
                              : overhang < narrow ? overhang * overhang / (2 * narrow * wide)
                                                  : 0.5 - std::abs(depth) / wide;
        return depth < 0 ? cutOff : 1 - cutOff;
    }

private:
    Vec2 from_;
    Vec2 inward_;
};

// Corners run counter-clockwise. A pixel is covered as much as its nearest edge leaves of it, and keeps the
// alpha it has if that is more.
void FillConvex(const myimage& output, media::RowSet rows, const std::vector<Vec2>& corners, uint32_t color) {
    std::vector<Edge> edges;
    Vec2 least = corners[0], most = corners[0];
    for (size_t at = 0; at < corners.size(); ++at) {
        edges.emplace_back(corners[at], corners[(at + 1) % corners.size()]);
        least = {std::min(least.x, corners[at].x), std::min(least.y, corners[at].y)};
        most = {std::max(most.x, corners[at].x), std::max(most.y, corners[at].y)};
    }
    for (int y = FirstRow(rows); y < output.Height() && y <= most.y + 1; y += RowStep(rows)) {
        if (y < least.y - 1) continue;
        const auto row = output.Row(y);
        for (int x = std::max(static_cast<int>(least.x) - 1, 0); x < output.Width() && x <= most.x + 1; ++x) {
            double coverage = 1;
            for (const Edge& edge : edges) {
                const double depth = edge.DepthOf({1.0 * x, 1.0 * y});
                if (depth < 1) coverage = std::min(coverage, edge.Coverage(depth));
            }
            const int alpha = static_cast<int>(colorspace::kMaxValue * coverage);
            if (alpha > media::AlphaOf(row[x])) row[x] = media::WithAlpha(color, alpha);
        }
    }
}

void DrawArrow(const myimage& output, media::RowSet rows, const ParameterValues& values) {
    const auto level = [&](size_t at) { return dwRound(colorspace::kMaxValue * values[at] / 100); };
    const uint32_t color =
        output.Space().Pack(output.Space().FromRgb(level(kRed), level(kGreen), level(kBlue)));
    const double diagonal = std::floor(std::hypot(output.Width(), output.Height()));
    const double length = diagonal * values[kLength] / 100, thickness = diagonal * values[kThickness] / 100;
    const Vec2 start = {(values[kStartX] + 50) * output.Width() / 100.0,
                        (values[kStartY] + 50) * output.Height() / 100.0};
    const Vec2 direction = media::Vec2AtDegrees(values[kAngle]);
    const auto at = [&](double along, double left) { return start + Vec2Rotate({along, left}, direction); };

    FillConvex(output, rows, {at(length, -thickness), at(length * 4 / 3, 0), at(length, thickness)}, color);
    // The shaft runs a little into the head, so that no seam shows.
    const double end = length + 1 + 2 * std::abs(direction.y), half = thickness / 2;
    FillConvex(output, rows, {at(0, -half), at(end, -half), at(end, half), at(0, half)}, color);
}

bool Render(const EffectFrame& frame) {
    frame.Output().Clear();
    const std::vector<FieldPass> passes = frame.Passes();
    for (const auto& [rows, values] : passes) {
        if (values[kLength] == 0 || values[kThickness] == 0) return true;
    }
    for (const auto& [rows, values] : passes) DrawArrow(frame.Output(), rows, values);
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::ArrowTitle,
                                           .name = Text::ArrowName,
                                           .description = Text::ArrowDescription,
                                           .minInputs = 0,
                                           .maxInputs = 0,
                                           .infoFlags = EffectInfoFlag::kOwnOpacity,
                                           .formats = kAllAlphaFormats,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors | MonitorFlag::kToolDrawsFrame,
                                           .createTools = CreateTools<Tools>}};

}  // namespace
}  // namespace plugin::arrow

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA62D-438E-11d1-8C16-08003627E102",
    .implementationId = "F50EA62E-438E-11d1-8C16-08003627E102",
    .effects = arrow::kEffects};
