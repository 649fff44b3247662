#include "plugins/effects/card/card.h"

#include "plugins/effects/common/warp_effect.h"

namespace plugin::card {
namespace {

using Quad = std::array<Vec2, 4>;

// Anything smaller is a card without size, or one seen edge-on.
constexpr double kLeastArea = 1e-3;

constexpr double Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Negative when the card shows its back.
double AreaOf(const Quad& quad) {
    return Cross(quad[2] - quad[0], quad[3] - quad[1]) / 2;
}

// The projective map that takes a quadrilateral back to the whole picture.
auto InverseMap(const Quad& quad, Vec2 picture) {
    const Vec2 skew = quad[0] - quad[1] + quad[2] - quad[3];
    const Vec2 right = quad[1] - quad[2], top = quad[3] - quad[2];
    const double g = Cross(skew, top) / Cross(right, top), h = Cross(right, skew) / Cross(right, top);
    const Vec2 across = quad[1] * (g + 1) - quad[0], up = quad[3] * (h + 1) - quad[0];
    // Measured from the first corner, a point is (u * a + v * b) / (g * u + h * v + 1).
    const Vec2 a = across - quad[0] * g, b = up - quad[0] * h;
    return [=, origin = quad[0], whole = Cross(a, b)](media::WarpPoint at) {
        const Vec2 point = Vec2{at.x, at.y} - origin;
        const double u = Cross(point, b), v = Cross(a, point);
        const double scale = 1 / (whole - g * u - h * v);
        return media::WarpPoint{u * scale * picture.x, v * scale * picture.y};
    };
}

// The card's outline as the light throws it, fading toward each edge.
class Shadow {
public:
    // `values` are the shadow's rows. The light's position is in pixels from the picture's middle.
    Shadow(Quad outline, Vec2 picture, std::span<const float> values)
        : opacity_(colorspace::kMaxValue * double{values[kOpacity]} * 0.01) {
        const Vec2 light = picture * 0.5 + Vec2{values[kLightX], values[kLightY]};
        const double growth = (double{values[kLightZ]} + values[kPlaneDepth]) / values[kLightZ];
        for (Vec2& corner : outline) corner = light + (corner - light) * growth;
        const double inward = std::copysign(1 / (values[kBlend] + 1.0), AreaOf(outline));
        for (size_t at = 0; at < edges_.size(); ++at) {
            const Vec2 along = Vec2Normalize(outline[(at + 1) % outline.size()] - outline[at]);
            const Vec2 slope = Vec2{-along.y, along.x} * inward;
            edges_[at] = {slope, -Vec2Dot(slope, outline[at])};
        }
    }

    int AlphaAt(Vec2 point) const {
        double alpha = opacity_;
        for (const Edge& edge : edges_) alpha *= std::clamp(Vec2Dot(edge.slope, point) + edge.base, 0.0, 1.0);
        return static_cast<int>(alpha);
    }

private:
    // A ramp that is 0 on the edge and reaches 1 a blend's width inside.
    struct Edge {
        Vec2 slope;
        double base;
    };

    double opacity_;
    std::array<Edge, 4> edges_;
};

void LayUnder(const Shadow& shadow, const myimage& output, media::RowSet rows) {
    const uint32_t color = ShadowPixel(output.Space());
    std::vector<uint32_t> under(output.Width());
    for (int y = FirstRow(rows); y < output.Height(); y += RowStep(rows)) {
        const auto row = output.Row(y);
        for (int x = 0; x < output.Width(); ++x) {
            const bool hidden = media::AlphaOf(row[x]) == colorspace::kMaxValue;
            under[x] = hidden ? row[x] : media::WithAlpha(color, shadow.AlphaAt({1.0 * x, 1.0 * y}));
        }
        media::LayOver(row, under);
        std::copy(under.begin(), under.end(), row.begin());
    }
}

}  // namespace

Camera::Camera(Vec2 picture, double size, Spins spins, const ParameterValues& values)
    : picture_(picture),
      focal_(1.5 * Vec2Length(picture)),
      distance_(Vec2Length(picture) * (100 / size + 0.5)),
      offset_(Vec2{picture.x * values[kCentreX], picture.y * values[kCentreY]} * (distance_ / focal_ / 100)),
      aroundZ_(media::Vec2AtDegrees(values[SpinZIndex(spins)])) {
    if (spins == Spins::OnlyZ) return;
    aroundHorizontal_ = media::Vec2AtDegrees(values[kSpinHorizontal]);
    aroundVertical_ = media::Vec2AtDegrees(values[kSpinVertical]);
}

Vec2 Camera::Project(Vec2 point, double depth) const {
    const auto [y, tiltedDepth] = Vec2Rotate({point.y, depth}, aroundHorizontal_);
    const auto [z, x] = Vec2Rotate({tiltedDepth, point.x}, aroundVertical_);
    return (Vec2Rotate({x, y}, aroundZ_) + offset_) * (focal_ / (distance_ + z)) + picture_ * 0.5;
}

Quad Camera::Corners() const {
    const auto [x, y] = picture_ * 0.5;
    return {Project({-x, -y}), Project({x, -y}), Project({x, y}), Project({-x, y})};
}

bool RenderCard(const EffectFrame& frame, Spins spins) {
    const Vec2 picture = {1.0 * frame.Width(), 1.0 * frame.Height()};
    const std::vector<FieldPass> passes = frame.Passes();
    const ParameterValues& first = passes.front().values;
    const size_t shadowRows = ShadowIndex(spins, kShadowOn);
    for (const auto& [rows, values] : passes) {
        const bool sized = first[kSize] > 0 && values[kSize] > 0;
        const Quad corners = sized ? Camera(picture, values[kSize], spins, values).Corners() : Quad();
        if (std::abs(AreaOf(corners)) < kLeastArea) {
            media::FillPicture(frame.Output().View().Only(rows), frame.Output().Space().Blank());
            continue;
        }
        if (!WarpRows(frame, rows, InverseMap(corners, picture))) return false;
        const auto shadow = std::span(values).subspan(shadowRows);
        if (first[shadowRows] >= 1 && shadow[kLightZ] > 0)
            LayUnder(Shadow(corners, picture, shadow), frame.Output(), rows);
    }
    return true;
}

}  // namespace plugin::card
