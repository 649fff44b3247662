// Alternates two runs of frames: playing and holding, or two sources.
#include "callback/texts/effects.h"
#include "plugins/effects/common/effect_module.h"
#include "plugins/effects/strobe/counts_control.h"

namespace plugin::strobe {
namespace {

constexpr uint32_t kInfoFlags = 0x10;

// How many frames of the second run have passed; nothing during the first run.
std::optional<int> IntoSecondRun(const EffectFrame& frame, const Counts& counts) {
    const int64_t into = frame.Position() % (int64_t{counts[0]} + counts[1]) - counts[0];
    return into < 0 ? std::nullopt : std::optional(static_cast<int>(into));
}

bool AreUsable(const Counts& counts) {
    return counts[0] > 0 && counts[1] >= 0;
}

// The two fields of a held frame would flicker, so the odd rows are made from the even ones.
void Deinterlace(const myimage& picture) {
    for (int y = 1; y < picture.Height() - 1; y += 2) {
        const auto below = picture.Row(y - 1);
        std::transform(below.begin(), below.end(), picture.Row(y + 1).begin(), picture.Row(y).begin(),
                       [](uint32_t a, uint32_t b) { return (a & b) + ((a ^ b) >> 1 & 0x7F7F7F7F); });
    }
}

bool Hold(const EffectFrame& frame) {
    const Counts counts = ReadCounts(frame.CustomRecord(0));
    const auto held = AreUsable(counts) ? IntoSecondRun(frame, counts) : std::nullopt;
    if (!held) {
        frame.Output().CopyFullImage(frame.Input());
        return true;
    }
    frame.Output().Clear();
    if (!frame.FetchSource(0, frame.Call().Start + frame.Position() - *held, frame.Output())) return false;
    if (frame.Fielded()) Deinterlace(frame.Output());
    return true;
}

// The first run shows the second input: stored projects count on that.
bool Flip(const EffectFrame& frame) {
    const Counts counts = ReadCounts(frame.CustomRecord(0));
    const bool second = frame.InputCount() > 1 && AreUsable(counts) && !IntoSecondRun(frame, counts);
    frame.Output().CopyFullImage(frame.Input(second));
    frame.ReportFieldsRendered();
    return true;
}

template <TextId kFirstLabel, TextId kSecondLabel>
struct CountsRow {
    static constexpr Parameter kParameters[] = {CustomControl(kFirstLabel)};

    static constexpr EffectDescription AddTo(EffectDescription effect) {
        effect.infoFlags |= kInfoFlags;
        effect.formats = kAllAlphaFormats;
        effect.parameters = kParameters;
        effect.customRecords = [] { return WriteCounts({1, 1}); };
        effect.createControl = [](HWND parent, int id) {
            return CreateCountsControl(parent, id, {kFirstLabel, kSecondLabel});
        };
        effect.toolFlags = MonitorFlag::kResult;
        return effect;
    }
};

constexpr EffectDescription kEffects[] = {
    CountsRow<Text::StrobePlaying, Text::StrobeHolding>::AddTo({.title = Text::StrobeHoldTitle,
                                                                .name = Text::StrobeHoldName,
                                                                .description = Text::StrobeHoldDescription,
                                                                .infoFlags = EffectInfoFlag::kFetchesSource,
                                                                .render = Hold}),
    // The first count is the run of the second input, so its label names Source 2.
    CountsRow<Text::StrobeSource2, Text::StrobeSource1>::AddTo({.title = Text::StrobeFlipTitle,
                                                                .name = Text::StrobeFlipName,
                                                                .description = Text::StrobeFlipDescription,
                                                                .maxInputs = 2,
                                                                .render = Flip}),
};

}  // namespace
}  // namespace plugin::strobe

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA649-438E-11d1-8C16-08003627E112",
    .implementationId = "F50EA649-438E-11d1-8C16-08003627E113",
    .effects = strobe::kEffects};
