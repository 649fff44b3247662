// Applies a clip's inverted mask, crop and opacity graph to the alpha of its picture.
#include "callback/texts/builtin_effects.h"
#include "libs/media/bytes.h"
#include "libs/media/graph_buffer.h"
#include "pluginhost/include/builtin_effects.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {
namespace {

// Parameters that are absent or cannot be parsed give a buffer without records. ShareAt then
// answers 1, so nothing is cropped and the opacity is full.
media::GraphBuffer GraphsOf(const VideoEffectStruct& call) {
    if (!call.Params || call.ParamsSize < 1) return {};
    return media::ParseGraphBuffer(media::AsBytes(call.Params, call.ParamsSize))
        .value_or(media::GraphBuffer());
}

// A graph's value as a share of `whole`; all of it when the graph is missing.
double ShareAt(const media::GraphBuffer& graphs, size_t record, double positionMs, double whole) {
    if (record >= graphs.records.size()) return 1;
    const double share = graphs.records[record].ValueAt(positionMs) / whole;
    // A negative value gives 0, and so does NaN, for which the comparison is false.
    return share > 0 ? std::min(share, 1.0) : 0;
}

// The pixels cut from each of two opposite sides.
int Margin(const media::GraphBuffer& graphs, size_t record, int size) {
    // Keeping 80 percent of a width of 720 cuts 720 * 0.2 / 2 = 72 pixels from each side. The
    // graph is read at position 0 only, so the crop does not change during the clip.
    return std::min(dwRound(size * (1 - ShareAt(graphs, record, 0, 100)) / 2), size);
}

bool Render(const EffectFrame& frame) {
    const media::GraphBuffer graphs = GraphsOf(frame.Call());
    const ImageFormatStruct& format = frame.Call().OutputFormat;
    // A Rate of 30000 with a Scale of 1001 makes about 33.37 ms per frame. Without a rate the
    // result is 0, and each frame then reads the opacity at the start of the graph.
    const double frameMs = format.Rate > 0 ? 1000.0 * format.Scale / format.Rate : 0;
    const FieldTimes frames = FieldTimesAt(frame.Position(), 1, frame.Call().Flags);
    const auto opacityAt = [&](double position) {
        return dwRound(colorspace::kMaxValue * ShareAt(graphs, media::kOpacityRecord, position * frameMs, 1));
    };
    // Indexed by y % 2 below: even lines take the opacity at time b and odd lines the one at time
    // a, so the two fields of a frame can differ in a fade.
    const int opacities[] = {opacityAt(frames.b), opacityAt(frames.a)};
    const int side = Margin(graphs, media::kKeptWidthRecord, frame.Width());
    const int bottom = Margin(graphs, media::kKeptHeightRecord, frame.Height());
    const uint32_t inversion = graphs.flags & media::kGraphsInverted ? media::kAlphaMask : 0;
    const uint32_t blank = frame.Output().Space().Blank();

    for (int y = 0; y < frame.Height(); ++y) {
        const auto row = frame.Output().Row(y);
        if (y < bottom || y >= frame.Height() - bottom) {
            std::fill(row.begin(), row.end(), blank);
            continue;
        }
        const auto source = frame.Input().Row(y);
        // The mask is inverted before the fade. The other way round, an opacity of 0 would be
        // turned into a fully opaque picture. The side margins are blanked last, so that neither
        // step alters them.
        std::transform(source.begin(), source.end(), row.begin(),
                       [=](uint32_t pixel) { return pixel ^ inversion; });
        media::FadeAlpha(row, opacities[y % 2]);
        std::fill_n(row.begin(), side, blank);
        std::fill_n(row.rbegin(), side, blank);
    }
    return true;
}

constexpr EffectDescription kEffects[] = {{
    .title = Text::VideoAttributesDescription,
    .name = Text::VideoAttributesName,
    .description = Text::VideoAttributesDescription,
    .infoFlags = EffectInfoFlag::kOwnOpacity,
    .render = Render,
}};

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kVideoAttributesEffectId, .implementationId = kVideoAttributesEffectId, .effects = kEffects};

}  // namespace plugin
