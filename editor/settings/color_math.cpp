#include "editor/settings/color_math.h"

#include <algorithm>
#include <cmath>

namespace corvel {
namespace {

Hsv ToHsv(COLORREF color) {
    constexpr float kPerLevel = 0.003921569f;
    return RgbToHsv(
        {GetRValue(color) * kPerLevel, GetGValue(color) * kPerLevel, GetBValue(color) * kPerLevel});
}

COLORREF ToColor(Hsv color) {
    const auto level = [](float component) { return static_cast<int>(component * 255.0f); };
    const Rgb rgb = HsvToRgb(color);
    return RGB(level(rgb.red), level(rgb.green), level(rgb.blue));
}

}  // namespace

Rgb HsvToRgb(Hsv color) {
    const auto [hue, s, v] = color;
    if (s == 0) return {v, v, v};

    const float sixths = (hue == 1 ? 0 : hue) * 6;
    const float sector = std::floor(sixths);
    const float f = sixths - sector;
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (static_cast<int>(sector)) {
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        case 5: return {v, p, q};
        default: return {v, t, p};
    }
}

Hsv RgbToHsv(Rgb color) {
    const auto [r, g, b] = color;
    const auto [low, high] = std::minmax({r, g, b});
    const float spread = high - low;
    const float saturation = high != 0 ? spread / high : 0;
    if (saturation == 0) return {0, 0, high};

    const float sixths = r == high   ? (g - b) / spread
                         : g == high ? 2 + (b - r) / spread
                                     : 4 + (r - g) / spread;
    float degrees = sixths * 60;
    if (degrees < 0) degrees += 360;
    return {degrees * 0.0027777778f, saturation, high};
}

COLORREF ShadeColor(COLORREF color, float factor) {
    const auto shade = [factor](int level) {
        return level + static_cast<int>(static_cast<float>(factor > 0 ? 255 - level : level) * factor);
    };
    return RGB(shade(GetRValue(color)), shade(GetGValue(color)), shade(GetBValue(color)));
}

COLORREF RotateHue(COLORREF color, float delta) {
    Hsv hsv = ToHsv(color);
    hsv.hue += delta;
    if (hsv.hue > 1) hsv.hue -= 1;
    if (hsv.hue < 0) hsv.hue += 1;
    return ToColor(hsv);
}

COLORREF ChangeSaturation(COLORREF color, float factor) {
    Hsv hsv = ToHsv(color);
    const float s = hsv.saturation;
    hsv.saturation = factor > 0 ? s + (1 - s) * factor : s * (1 + factor);
    return ToColor(hsv);
}

}  // namespace corvel
