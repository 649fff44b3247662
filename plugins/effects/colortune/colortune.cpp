// Five colour adjustments of RGB pictures. Alpha is left alone.
#include <bit>

#include "callback/texts/effects.h"
#include "callback/texts/parameter_names.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin::colortune {
namespace {

constexpr int kMax = colorspace::kMaxValue;
constexpr int kBits = colorspace::kValueBits;
constexpr int kHalf = (kMax + 1) / 2;
constexpr colorspace kRgb;

int Limited(int value) {
    return std::clamp(value, 0, kMax);
}

int Units(double percent) {
    return static_cast<int>(kMax * percent / 100);
}

void MapRows(const EffectFrame& frame, const myimage& target, media::RowSet rows, auto map) {
    for (int y = FirstRow(rows); y < frame.Height(); y += RowStep(rows)) {
        const auto source = frame.Input().Row(y);
        std::transform(source.begin(), source.end(), target.Row(y).begin(), map);
    }
}

// `curve(values, channel, level)` is the new level of red, green or blue.
bool ApplyCurves(const EffectFrame& frame, const myimage& target, auto curve) {
    for (const FieldPass& pass : frame.Passes()) {
        std::array<std::array<uint32_t, kMax + 1>, 3> placed;
        for (int channel = 0; channel < 3; ++channel) {
            for (int level = 0; level <= kMax; ++level) {
                PixelColor color;
                color.components[channel] = Limited(curve(pass.values, channel, level));
                placed[channel][level] = kRgb.Pack(color);
            }
        }
        MapRows(frame, target, pass.rows, [&](uint32_t pixel) {
            const auto [red, green, blue] = kRgb.Unpack(pixel).components;
            return placed[0][red] | placed[1][green] | placed[2][blue] | (pixel & media::kAlphaMask);
        });
    }
    return true;
}

constexpr Parameter kBrightnessParameters[] = {Slider(Text::ParamBrightness, -100, 100, 0)};

bool Brightness(const EffectFrame& frame) {
    return ApplyCurves(frame, frame.Output(), [](const ParameterValues& values, int, int level) {
        return level + Units(values[0]);
    });
}

constexpr Parameter kContrastParameters[] = {Slider(Text::ContrastAmount, -100, 100, 0)};

// Pulls levels toward the middle, or pushes them toward the nearer end.
bool Contrast(const EffectFrame& frame) {
    return ApplyCurves(frame, frame.Input(), [](const ParameterValues& values, int, int level) {
        const int amount = Units(values[0] / 2);
        const int goal = amount < 1 ? kHalf : level > kHalf ? kMax : 0;
        return level + (goal - level) * std::abs(amount) / kHalf;
    });
}

constexpr Parameter kTintParameters[] = {
    Slider(Text::ParamRed, 0, 100, 50, ParamFlags::kRed),
    Slider(Text::ParamGreen, 0, 100, 50, ParamFlags::kGreen),
    Slider(Text::ParamBlue, 0, 100, 50, ParamFlags::kBlue),
    Slider(Text::TintStrength, 0, 100, 0),
};

bool Tint(const EffectFrame& frame) {
    return ApplyCurves(frame, frame.Output(), [](const ParameterValues& values, int channel, int level) {
        const int strength = Units(values.back());
        return (strength * dwRound(kMax * values[channel] / 100) + (kMax - strength + 1) * level) >> kBits;
    });
}

constexpr Parameter kCorrectionParameters[] = {
    Slider(Text::CorrectionRed, -100, 100, 0),
    Slider(Text::CorrectionGreen, -100, 100, 0),
    Slider(Text::CorrectionBlue, -100, 100, 0),
};

// A gain for each channel; each then makes up for some of the light that the other two gained or lost.
bool ColorCorrection(const EffectFrame& frame) {
    for (const FieldPass& pass : frame.Passes()) {
        const auto gain = [&](int channel) { return kHalf + dwRound(kHalf * pass.values[channel] / 100); };
        const std::array gains = {gain(0), gain(1), gain(2)};
        MapRows(frame, frame.Input(), pass.rows, [gains](uint32_t pixel) {
            const auto [r, g, b] = kRgb.Unpack(pixel).components;
            int red = r * gains[0] / kHalf, green = g * gains[1] / kHalf, blue = b * gains[2] / kHalf;
            red += (g + b - green - blue) >> 2;
            green += (r + b - red - blue) >> 2;
            blue += (r + g - red - green) >> 2;
            return kRgb.Pack({{Limited(red), Limited(green), Limited(blue)}, media::AlphaOf(pixel)});
        });
    }
    return true;
}

enum LevelsIndex : size_t { kContrast = 3, kBrightness, kMidpoint, kAutomatic };

constexpr Parameter kLevelsParameters[] = {
    CheckBox(Text::ParamRed, true),
    CheckBox(Text::ParamGreen, true),
    CheckBox(Text::ParamBlue, true),
    Slider(Text::ContrastTitle, -100, 100, 0),
    Slider(Text::ParamBrightness, -100, 100, 0),
    Slider(Text::LevelsMidpoint, 0, 100, 50),
    CheckBox(Text::LevelsAutomatic, true),
};

// The sums of red, green and blue over the picture. The bytes of a pixel are added two to a word, whose
// halves hold the sums of 256 pixels before they overflow.
std::array<int64_t, 3> ChannelSums(std::span<const uint32_t> pixels) {
    constexpr size_t kBlock = 256;
    constexpr uint32_t kAlternateBytes = 0x00FF00FF;
    std::array<int64_t, 4> bytes = {};
    for (size_t start = 0; start < pixels.size(); start += kBlock) {
        uint32_t even = 0, odd = 0;
        for (const uint32_t pixel : pixels.subspan(start, std::min(kBlock, pixels.size() - start))) {
            even += pixel & kAlternateBytes;
            odd += pixel >> 8 & kAlternateBytes;
        }
        bytes[0] += even & 0xFFFF;
        bytes[1] += odd & 0xFFFF;
        bytes[2] += even >> 16;
        bytes[3] += odd >> 16;
    }
    std::array<int64_t, 3> sums;
    for (int channel = 0; channel < 3; ++channel) {
        PixelColor full;
        full.components[channel] = kMax;
        sums[channel] = bytes[std::countr_zero(kRgb.Pack(full) & ~media::kAlphaMask) / 8];
    }
    return sums;
}

// The mean luminance, or the mean of the channels that are switched on if those are not all three.
int MeanLevel(const myimage& picture, const ParameterValues& switches) {
    const std::array<int64_t, 3> sums = ChannelSums(picture.Pixels());
    const int64_t pixels = std::ssize(picture.Pixels());
    int64_t total = 0, channels = 0;
    for (size_t channel = 0; channel < sums.size(); ++channel) {
        if (switches[channel] == 0) continue;
        total += sums[channel];
        ++channels;
    }
    if (channels == 3)
        return static_cast<int>((0.31051 * sums[0] + 0.583 * sums[1] + 0.1065 * sums[2]) / pixels);
    return channels == 0 ? 0 : static_cast<int>(total / (pixels * channels));
}

// Beyond 10 the gain grows exponentially, up to a hard threshold at 100.
int ContrastGain(double contrast) {
    const double boost = contrast > 10 ? std::exp(0.061525967 * (contrast - 10)) - 1 : 0;
    return static_cast<int>((kMax + 1) * ((contrast + 100) / 100 + boost));
}

bool Levels(const EffectFrame& frame) {
    const ParameterValues switches = frame.ValuesAt(frame.Times().a);
    const bool automatic = switches[kAutomatic] != 0;
    const int mean = automatic ? MeanLevel(frame.Input(), switches) : 0;
    return ApplyCurves(frame, frame.Input(), [&](const ParameterValues& values, int channel, int level) {
        if (switches[channel] == 0) return level;
        const int middle = automatic ? mean : Units(values[kMidpoint]);
        return Limited(middle + ((level - middle) * ContrastGain(values[kContrast]) >> kBits)) +
               Units(values[kBrightness]);
    });
}

constexpr EffectDescription kEffects[] = {
    {.title = Text::BrightnessTitle,
     .name = Text::BrightnessName,
     .description = Text::BrightnessDescription,
     .parameters = kBrightnessParameters,
     .render = Brightness,
     .toolFlags = kToolsOnAllMonitors},
    {.title = Text::ContrastTitle,
     .name = Text::ContrastName,
     .description = Text::ContrastDescription,
     .infoFlags = EffectInfoFlag::kResultInFirstInput,
     .parameters = kContrastParameters,
     .render = Contrast,
     .toolFlags = kToolsOnAllMonitors},
    {.title = Text::TintTitle,
     .name = Text::TintName,
     .description = Text::TintDescription,
     .parameters = kTintParameters,
     .render = Tint,
     .toolFlags = kToolsOnAllMonitors},
    {.title = Text::ColorCorrectionTitle,
     .name = Text::ColorCorrectionName,
     .description = Text::ColorCorrectionDescription,
     .infoFlags = EffectInfoFlag::kResultInFirstInput,
     .parameters = kCorrectionParameters,
     .render = ColorCorrection,
     .toolFlags = kToolsOnAllMonitors},
    {.title = Text::LevelsTitle,
     .name = Text::LevelsName,
     .description = Text::LevelsDescription,
     .infoFlags = EffectInfoFlag::kResultInFirstInput,
     .parameters = kLevelsParameters,
     .render = Levels,
     .toolFlags = kToolsOnAllMonitors},
};

}  // namespace
}  // namespace plugin::colortune

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA61D-438E-11d1-8C16-08003627E102",
    .implementationId = "F50EA620-438E-11d1-8C16-08003627E102",
    .effects = colortune::kEffects};
