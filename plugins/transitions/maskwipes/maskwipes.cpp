// Sixteen geometric transitions: slides, pushes, straight wipes, and pictures that shrink to the centre.
#include "callback/include/placement.h"
#include "callback/texts/transitions.h"
#include "plugins/transitions/common/transition.h"

namespace plugin {
namespace {

using media::ScaleRect;

// Only the four wipes take this row. Wipe reads it as value 0, a percentage of the frame's
// diagonal.
constexpr Parameter kWipeParameters[] = {Slider(Text::EdgeBlend, 0, 100, 20, ParamFlags::kFractional)};

// The way that the incoming picture moves; y runs upward. "Slide Left" moves leftward, but "Slide top" comes
// from the top.
struct Heading {
    int x = 0;
    int y = 0;
};
constexpr Heading kLeftward{-1, 0}, kRightward{1, 0}, kDownward{0, -1}, kUpward{0, 1};

// Where a picture goes in each field.
struct FieldRects {
    ScaleRect even;
    ScaleRect odd;

    // A side under one pixel in either field counts for both fields. The absolute values matter
    // once ShrinkAndGrow is past half way and the edges have changed places: at progress 0.75 a
    // frame 720 wide gives left 540 and right 180, which is still a picture 360 wide.
    bool Vanished() const {
        const auto tiny = [](const ScaleRect& rect) {
            return std::min(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)) < 1;
        };
        return tiny(even) || tiny(odd);
    }
};

template <class RectAt>
FieldRects ForBothFields(const EffectFrame& frame, RectAt rectAt) {
    // The even field takes the time b and the odd field the time a, the same pairing that Wipe
    // uses for its rows.
    return {.even = rectAt(frame.Times().b), .odd = rectAt(frame.Times().a)};
}

// A whole picture on its way, which fills the frame when the progress is `homeAt`.
FieldRects Moving(const EffectFrame& frame, Heading heading, double homeAt) {
    return ForBothFields(frame, [&](double progress) {
        // With kLeftward, a width of 720 and progress 0.25, a picture with homeAt 1 stands at
        // -(180 - 720) = 540, and one with homeAt 0 at -180. The right edge of the second is then
        // 540 too, which is why the two pictures of a push meet without a gap.
        const double x = heading.x * (progress * frame.Width() - homeAt * frame.Width());
        const double y = heading.y * (progress * frame.Height() - homeAt * frame.Height());
        return ScaleRect{x, y, x + frame.Width(), y + frame.Height()};
    });
}

// Each edge moves inward by its rate times the progress, as a share of the frame.
FieldRects Shrinking(const EffectFrame& frame, double horizontalRate, double verticalRate) {
    return ForBothFields(frame, [&](double progress) {
        // A rate of 0.5 closes the rectangle at progress 1. A rate of 1 closes it at 0.5 and turns
        // it over afterwards, and a rate of 0 leaves that direction at full size.
        const double x = progress * frame.Width() * horizontalRate;
        const double y = progress * frame.Height() * verticalRate;
        return ScaleRect{x, y, frame.Width() - x, frame.Height() - y};
    });
}

// Leaves `target` transparent around the picture.
bool Place(const EffectFrame& frame, const myimage& picture, const myimage& target, const FieldRects& rects) {
    // The source is the whole picture in both fields, so a smaller rectangle squeezes the picture
    // and does not crop it.
    const ScaleRect whole{0, 0, static_cast<double>(frame.Width()), static_cast<double>(frame.Height())};
    return scale(picture, target, {whole, rects.even}, {whole, rects.odd}, frame.Fielded(),
                 frame.AbortCheck());
}

// Once copied to the output, the background's buffer serves as scratch.
bool PlaceOver(const EffectFrame& frame, const myimage& picture, const myimage& background,
               const FieldRects& rects) {
    // The copy has to come first, because Place overwrites the background's buffer with the scaled
    // picture. From then on the background exists only in the output, so `picture` and
    // `background` must be two different images.
    frame.Output().CopyFullImage(background);
    // Nothing of the picture is left to see, and the output already holds the finished frame.
    if (rects.Vanished()) return true;
    if (!Place(frame, picture, background, rects)) return false;
    media::LayOver(background.Pixels(), frame.Output().Pixels());
    return true;
}

// Two pictures that lie side by side each cover a part of the pixels on their seam, so their alphas add up.
uint32_t Joined(uint32_t first, uint32_t second) {
    const int firstAlpha = media::AlphaOf(first), secondAlpha = media::AlphaOf(second);
    // These two returns also keep the sum below from being zero when both pixels are transparent.
    if (secondAlpha == 0) return first;
    if (firstAlpha == 0) return second;
    // Alphas of 100 and 50 give 150, and the second colour gets a third of the full weight. The
    // sum is capped because two overlapping pixels could otherwise exceed the largest alpha.
    const int alpha = firstAlpha + secondAlpha;
    return media::WithAlpha(MixPixels(first, second, secondAlpha * kFullWeight / alpha),
                            std::min(alpha, colorspace::kMaxValue));
}

template <Heading kHeading>
bool Slide(const EffectFrame& frame) {
    // The outgoing picture stays still as the background, and the incoming one comes to rest at
    // progress 1.
    return PlaceOver(frame, frame.Input(1), frame.Input(0), Moving(frame, kHeading, 1));
}

template <Heading kHeading>
bool Push(const EffectFrame& frame) {
    const myimage& scratch = frame.Input(0);
    // The order matters: input 0 has to be placed in the output before the second call uses its
    // buffer as scratch for the incoming picture.
    if (!Place(frame, frame.Input(0), frame.Output(), Moving(frame, kHeading, 0)) ||
        !Place(frame, frame.Input(1), scratch, Moving(frame, kHeading, 1))) {
        return false;
    }
    const auto output = frame.Output().Pixels();
    std::transform(output.begin(), output.end(), scratch.Pixels().begin(), output.begin(),
                   [](uint32_t outgoing, uint32_t incoming) { return Joined(outgoing, incoming); });
    return true;
}

// The soft band trails the edge, on the incoming side.
void WipeRow(const EffectFrame& frame, int y, Heading heading, double progress, double band) {
    // One component of a heading is zero, so the sum is the direction along the other axis.
    const int sign = heading.x + heading.y;
    const int size = heading.x != 0 ? frame.Width() : frame.Height();
    // Single precision puts an edge that should lie on a pixel exactly there.
    const double edge = static_cast<float>(size * (sign > 0 ? progress : 1 - progress));
    const auto weightAt = [=](int position) {
        // The depth is the distance behind the edge. For an edge at 180 that moves right with a
        // band of 40, position 160 has depth 20 and gets half of kMaxValue, and positions up to
        // 140 get the full weight. A band of 0 never reaches the division, since each positive
        // depth is already at least the band.
        const double depth = sign * (edge - position);
        if (depth <= 0) return 0;
        return depth >= band ? kFullWeight : static_cast<int>(depth * colorspace::kMaxValue / band);
    };
    RowBlender row(frame, y);
    if (heading.x > 0) {
        row.Incoming(edge - band);
        // Reaching one pixel past the edge includes the pixel that a fractional edge cuts. Where
        // the edge has not arrived, weightAt gives 0 and the outgoing picture stays.
        row.Mix(weightAt, edge + 1);
        row.Outgoing();
    } else if (heading.x < 0) {
        row.Outgoing(edge);
        row.Mix(weightAt, edge + band + 1);
        row.Incoming();
    } else {
        // A vertical wipe has one weight for the whole row. As y runs upward, kDownward starts
        // with the edge at the full height and brings it down to 0.
        row.Fill(weightAt(y));
    }
}

template <Heading kHeading>
bool Wipe(const EffectFrame& frame) {
    const FieldTimes times = frame.Times();
    // The blend is read once, at the time a, so both fields share one band width and differ only
    // in where the edge stands.
    const double band = DiagonalOf(frame) * frame.ValuesAt(times.a)[0] * 0.01;
    for (int y = 0; y < frame.Height(); ++y) WipeRow(frame, y, kHeading, y % 2 ? times.a : times.b, band);
    return true;
}

// The edges meet half way, and the incoming picture grows as they pass on.
template <bool kHorizontal, bool kVertical>
bool ShrinkAndGrow(const EffectFrame& frame) {
    // The flags turn into rates of 0 or 1, so a direction either stays at full size or closes at
    // progress 0.5.
    const FieldRects rects = Shrinking(frame, kHorizontal, kVertical);
    // The comparison is the index of the input: 0 up to half way, 1 after it. The time b decides
    // for both fields, so they never show different pictures in one frame.
    if (!rects.Vanished()) return Place(frame, frame.Input(frame.Times().b > 0.5), frame.Output(), rects);
    // Place would have left the surroundings transparent. Without it, the output has to be cleared
    // here.
    frame.Output().Clear();
    return true;
}

bool PictureSquare(const EffectFrame& frame) {
    // The roles are the reverse of Slide: the outgoing picture shrinks on top, and the incoming
    // one is the background whose buffer becomes scratch.
    return PlaceOver(frame, frame.Input(0), frame.Input(1), Shrinking(frame, 0.5, 0.5));
}

template <bool (*kRender)(const EffectFrame&)>
constexpr EffectDescription Geometric(TextId title, TextId name, TextId description,
                                      std::span<const Parameter> parameters = {}) {
    return Transition<kRender>({.title = title,
                                .name = name,
                                .description = description,
                                .formats = kPlacementFormats,
                                .parameters = parameters,
                                .missingMeansStart = true,
                                .toolFlags = MonitorFlag::kResult});
}

constexpr EffectDescription kEffects[] = {
    Geometric<Slide<kLeftward>>(Text::SlideLeftTitle, Text::SlideLeftName, Text::SlideLeftDescription),
    Geometric<Slide<kRightward>>(Text::SlideRightTitle, Text::SlideRightName, Text::SlideRightDescription),
    Geometric<Slide<kDownward>>(Text::SlideTopTitle, Text::SlideTopName, Text::SlideTopDescription),
    Geometric<Slide<kUpward>>(Text::SlideBottomTitle, Text::SlideBottomName, Text::SlideBottomDescription),
    Geometric<Push<kLeftward>>(Text::PushLeftTitle, Text::PushLeftName, Text::PushLeftDescription),
    Geometric<Push<kRightward>>(Text::PushRightTitle, Text::PushRightName, Text::PushRightDescription),
    Geometric<Push<kDownward>>(Text::PushTopTitle, Text::PushTopName, Text::PushTopDescription),
    Geometric<Push<kUpward>>(Text::PushBottomTitle, Text::PushBottomName, Text::PushBottomDescription),
    Geometric<Wipe<kLeftward>>(Text::WipeLeftTitle, Text::WipeLeftName, Text::WipeLeftDescription,
                               kWipeParameters),
    Geometric<Wipe<kRightward>>(Text::WipeRightTitle, Text::WipeRightName, Text::WipeRightDescription,
                                kWipeParameters),
    Geometric<Wipe<kDownward>>(Text::WipeTopTitle, Text::WipeTopName, Text::WipeTopDescription,
                               kWipeParameters),
    Geometric<Wipe<kUpward>>(Text::WipeBottomTitle, Text::WipeBottomName, Text::WipeBottomDescription,
                             kWipeParameters),
    Geometric<ShrinkAndGrow<false, true>>(Text::SquashTitle, Text::SquashName, Text::SquashDescription),
    Geometric<ShrinkAndGrow<true, false>>(Text::SqueezeTitle, Text::SqueezeName, Text::SqueezeDescription),
    Geometric<ShrinkAndGrow<true, true>>(Text::SquareTitle, Text::SquareName, Text::SquareDescription),
    Geometric<PictureSquare>(Text::PictureSquareTitle, Text::PictureSquareName,
                             Text::PictureSquareDescription),
};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = "F29C6F52-A320-11d1-B878-00A0C9697242",
    .implementationId = "F50EA614-438E-11d1-8C16-08003627E102",
    .effects = kEffects,
};

}  // namespace plugin
