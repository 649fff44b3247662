// Fades up from, and down to, black or white over the length of the item.
#include "callback/texts/builtin_effects.h"
#include "plugins/effects/common/interface_effect.h"

namespace plugin {
namespace {

enum class Shade { Black, White };
enum class Direction { From, To };

constexpr int kSetupBlack = 19;  // 7.5 IRE
constexpr int kWhole = colorspace::kMaxValue + 1;
constexpr int kNeutralChroma = 128;

constexpr Parameter kBlackParameters[] = {CheckBox(Text::FadeSetupBlack, true)};

// Unlike other effects' times, these reach 1 on the item's last frame.
FieldTimes FadeTimes(const EffectFrame& frame) {
    if (frame.Length() < 2) return {};
    const double span = frame.Length() - (frame.Fielded() ? 1.5 : 1.0);
    const double late = std::clamp(frame.Position() / span, 0.0, 1.0);
    const double early = frame.Fielded() ? std::clamp((frame.Position() - 0.5) / span, 0.0, 1.0) : late;
    return frame.Call().Flags & FieldFlag::kEvenFirst ? FieldTimes{early, late} : FieldTimes{late, early};
}

// Moves the rows toward `level` by `share` of the way; alpha is left alone.
void FadeRows(const EffectFrame& frame, media::RowSet rows, int level, double share) {
    const int amount = static_cast<int>(kWhole * share);
    const colorspace& space = frame.Output().Space();
    // For each byte of a pixel, its faded values already in their place.
    std::array<std::array<uint32_t, kWhole>, 3> faded;
    for (int value = 0; value < kWhole; ++value) {
        const int toLevel = (value * kWhole + (level - value) * amount) >> 8;
        const int toNeutral =
            ((value - kNeutralChroma) * (kNeutralChroma - amount / 2) >> 7) + kNeutralChroma;
        const int other = space.IsYuv() ? toNeutral : toLevel;
        const uint32_t pixel = space.Pack({{toLevel, other, other}});
        for (int byte = 0; byte < 3; ++byte) faded[byte][value] = pixel & 0xFFu << 8 * byte;
    }
    for (int y = FirstRow(rows); y < frame.Height(); y += RowStep(rows)) {
        const auto source = frame.Input().Row(y);
        std::transform(source.begin(), source.end(), frame.Output().Row(y).begin(), [&](uint32_t pixel) {
            return faded[0][pixel & 0xFF] | faded[1][pixel >> 8 & 0xFF] | faded[2][pixel >> 16 & 0xFF] |
                   (pixel & media::kAlphaMask);
        });
    }
}

template <Direction kDirection, Shade kShade>
bool Render(const EffectFrame& frame) {
    const int level = kShade == Shade::White      ? colorspace::kMaxValue
                      : frame.ValuesAt(0)[0] != 0 ? kSetupBlack
                                                  : 0;
    const auto share = [](double time) { return kDirection == Direction::To ? time : 1 - time; };
    const FieldTimes times = FadeTimes(frame);
    FadeRows(frame, media::RowSet::Odd, level, share(times.a));
    FadeRows(frame, media::RowSet::Even, level, share(times.b));
    return true;
}

class FadeEffect final : public StandardEffect {
public:
    using StandardEffect::StandardEffect;

    int Open(EffectInstanceRecord& record) override {
        const int opened = StandardEffect::Open(record);
        if (ImageFormats().size() > 2)
            ImageFormats()[2].Flags = ImageFlag::kInterleaved | ImageFlag::kStacked;
        return opened;
    }

    // With nothing to fade, the picture is black.
    int ExecuteVideo(VideoEffectStruct& call) override {
        if (call.InputCount < 1 && call.Output)
            std::fill_n(static_cast<uint8_t*>(call.Output), call.OutputSize, 0);
        return StandardEffect::ExecuteVideo(call);
    }
};

template <Direction kDirection, Shade kShade>
constexpr EffectDescription Fade(TextId title, TextId name, TextId description) {
    return {.title = title,
            .name = name,
            .description = description,
            .formats = kAllFormats,
            .parameters = kShade == Shade::Black ? kBlackParameters : std::span<const Parameter>(),
            .missingMeansStart = true,
            .render = Render<kDirection, kShade>,
            .create = CreateEffect<FadeEffect>};
}

constexpr EffectDescription kEffects[] = {
    Fade<Direction::From, Shade::Black>(Text::FromBlackTitle, Text::FromBlackName,
                                        Text::FromBlackDescription),
    Fade<Direction::To, Shade::Black>(Text::ToBlackTitle, Text::ToBlackName, Text::ToBlackDescription),
    Fade<Direction::From, Shade::White>(Text::FromWhiteTitle, Text::FromWhiteName,
                                        Text::FromWhiteDescription),
    Fade<Direction::To, Shade::White>(Text::ToWhiteTitle, Text::ToWhiteName, Text::ToWhiteDescription),
};

constexpr char kFadesId[] = "F50EA639-438E-11d1-8C16-08003627E102";

}  // namespace

constexpr EffectModule kEffectModule = {
    .deviceId = kFadesId, .implementationId = kFadesId, .effects = kEffects};

}  // namespace plugin
