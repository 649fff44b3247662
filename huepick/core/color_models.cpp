#include "huepick/core/color_models.h"

#include <algorithm>
#include <cmath>

namespace huepick {
namespace {

int HalfUp(double x) {
    return static_cast<int>(std::trunc(x + 0.5));
}
int HalfUpFloat(float x) {
    return static_cast<int>(std::trunc(x + 0.5f));
}
int HalfAwayFromZero(double x) {
    return static_cast<int>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

uint32_t Pack(int red, int green, int blue) {
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

uint32_t PixelFromColorRef(uint32_t color) {
    return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

}  // namespace

const char* ColorModel::NameOf(int type) {
    static const char* const kNames[] = {"RGB", "YUV", "HSB"};
    return type >= 0 && type < kModelCount ? kNames[type] : "";
}

std::unique_ptr<ColorModel> ColorModel::Make(int type) {
    switch (type) {
        case kYuvModel: return std::make_unique<YuvModel>();
        case kHsbModel: return std::make_unique<HsbModel>();
        default: return std::make_unique<RgbModel>();
    }
}

int ColorModel::Clamped(int channel, int value) const {
    return std::clamp(value, GetMin(channel), GetMax(channel));
}

uint32_t ColorModel::PixelOf(const ColorModel& model) const {
    return PixelFromColorRef(model.GetColorRef());
}

void ColorModel::FillStrip(const PixelArea& area, int channel, bool useCurrent) const {
    const auto model = Make(GetType());
    if (useCurrent) {
        std::copy_n(channels_, 3, &(*model)[0]);
    } else {
        SetStripFixed(*model, channel);
    }
    for (int row = 0; row < area.height; ++row) {
        (*model)[channel] = RampValue(channel, row, area.height);
        std::fill_n(area.pixels.begin() + static_cast<ptrdiff_t>(row) * area.width, area.width,
                    PixelOf(*model));
    }
}

void ColorModel::FillPlane(const PixelArea& area, int sliderChannel, bool useCurrent) const {
    const auto model = Make(GetType());
    std::copy_n(channels_, 3, &(*model)[0]);
    if (!useCurrent) SetPlaneFixed(*model, sliderChannel);
    const AxisChannels axes = PlaneAxes(sliderChannel);
    auto pixel = area.pixels.begin();
    for (int row = 0; row < area.height; ++row) {
        (*model)[axes.y] = RampValue(axes.y, row, area.height);
        for (int column = 0; column < area.width; ++column) {
            (*model)[axes.x] = RampValue(axes.x, column, area.width);
            *pixel++ = PixelOf(*model);
        }
    }
}

AxisChannels PlaneAxes(int sliderChannel) {
    switch (sliderChannel) {
        case 0: return {1, 2};
        case 1: return {0, 2};
        default: return {0, 1};
    }
}

// RGB

double RgbModel::GetNormalized(int channel) const {
    return channels_[channel] / 255.0;
}
void RgbModel::SetNormalized(int channel, double x) {
    channels_[channel] = HalfUp(x * 255);
}
void RgbModel::SetColorRef(uint32_t color) {
    channels_[0] = static_cast<int>(color & 0xFF);
    channels_[1] = static_cast<int>(color >> 8 & 0xFF);
    channels_[2] = static_cast<int>(color >> 16 & 0xFF);
}
uint32_t RgbModel::GetColorRef() const {
    return Pack(channels_[0], channels_[1], channels_[2]);
}
void RgbModel::SetStripFixed(ColorModel& model, int) const {
    model[0] = model[1] = model[2] = 0;
}
void RgbModel::SetPlaneFixed(ColorModel& model, int sliderChannel) const {
    model[sliderChannel] = 0;
}
int RgbModel::RampValue(int, int index, int count) const {
    return static_cast<int>(255.0 / count * index);
}
// The ramps go straight into the bytes, without passing through a COLORREF.
uint32_t RgbModel::PixelOf(const ColorModel& model) const {
    return 0xFF000000u | static_cast<uint32_t>(model[0]) << 16 | static_cast<uint32_t>(model[1]) << 8 |
           static_cast<uint32_t>(model[2]);
}

// YUV

double YuvModel::GetNormalized(int channel) const {
    return (channel == 0 ? channels_[0] : channels_[channel] + 128) / 255.0;
}
void YuvModel::SetNormalized(int channel, double x) {
    const int t = HalfUp(x * 255);
    channels_[channel] = channel == 0 ? t : t - 128;
}
uint32_t YuvModel::GetColorRef() const {
    RgbModel rgb;
    YuvToRgb(*this, rgb);
    return rgb.GetColorRef();
}
void YuvModel::SetStripFixed(ColorModel& model, int) const {
    model[0] = 128;
    model[1] = model[2] = 0;
}
void YuvModel::SetPlaneFixed(ColorModel& model, int sliderChannel) const {
    model[sliderChannel] = sliderChannel == 0 ? 128 : 0;
}
int YuvModel::RampValue(int channel, int index, int count) const {
    const int t = static_cast<int>(index * 255.0 / count);
    return channel == 0 ? t : t - 128;
}

// HSB

double HsbModel::GetNormalized(int channel) const {
    return channels_[channel] / static_cast<double>(GetMax(channel));
}
void HsbModel::SetNormalized(int channel, double x) {
    channels_[channel] = HalfUp(x * GetMax(channel));
}
uint32_t HsbModel::GetColorRef() const {
    RgbModel rgb;
    HsbToRgb(*this, rgb);
    return rgb.GetColorRef();
}
void HsbModel::SetStripFixed(ColorModel& model, int channel) const {
    constexpr int kFixed[3][3] = {{0, 75, 90}, {0, 0, 90}, {0, 0, 0}};
    std::copy_n(kFixed[channel], 3, &model[0]);
}
void HsbModel::SetPlaneFixed(ColorModel& model, int sliderChannel) const {
    constexpr int kFixed[3] = {0, 75, 90};
    model[sliderChannel] = kFixed[sliderChannel];
}
int HsbModel::RampValue(int channel, int index, int count) const {
    return index * GetMax(channel) / count;
}

// Conversions

void RgbToYuv(const ColorModel& rgb, ColorModel& yuv) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    yuv[0] = std::clamp(HalfAwayFromZero(0.299 * r + 0.587 * g + 0.114 * b), 0, 255);
    yuv[1] = std::clamp(HalfAwayFromZero(-0.1687 * r - 0.3313 * g + 0.5 * b), -128, 127);
    yuv[2] = std::clamp(HalfAwayFromZero(0.5 * r - 0.4187 * g - 0.0813 * b), -128, 127);
}

void YuvToRgb(const ColorModel& yuv, ColorModel& rgb) {
    const double y = yuv[0], u = yuv[1], v = yuv[2];
    rgb[0] = std::clamp(HalfAwayFromZero(y + 1.402 * v), 0, 255);
    rgb[1] = std::clamp(HalfAwayFromZero(y - 0.3441 * u - 0.714136 * v), 0, 255);
    rgb[2] = std::clamp(HalfAwayFromZero(y + 1.772 * u), 0, 255);
}

void RgbToHsb(const ColorModel& rgb, ColorModel& hsb) {
    const float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    float h = 0, s = 0;
    if (max > 0) {
        const float d = max - min;
        s = d / max;
        if (s > 0) {
            if (r == max) {
                h = (g - b) / d;
                if (h < 0) h += 6;
            } else if (g == max) {
                h = 2 + (b - r) / d;
            } else {
                h = 4 + (r - g) / d;
            }
        }
    }
    hsb[0] = HalfUpFloat(h * 60);
    hsb[1] = HalfUpFloat(s * 100);
    hsb[2] = HalfUpFloat(max * 100);
}

void HsbToRgb(const ColorModel& hsb, ColorModel& rgb) {
    const float h = hsb[0] == 360 ? 0.0f : hsb[0] / 60.0f;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float v = hsb[2] / 100.0f, s = hsb[1] / 100.0f;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = 0, g = 0, b = 0;
    switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        case 5: r = v, g = p, b = q; break;
        default: break;  // a hue above 360 or below 0 is black
    }
    rgb[0] = HalfUpFloat(r * 255);
    rgb[1] = HalfUpFloat(g * 255);
    rgb[2] = HalfUpFloat(b * 255);
}

void Convert(const ColorModel& source, ColorModel& target) {
    const int from = source.GetType();
    const int to = target.GetType();
    if (from == to) {
        for (int k = 0; k < 3; ++k) target[k] = source[k];
        return;
    }
    RgbModel rgb;
    if (from == kRgbModel) {
        for (int k = 0; k < 3; ++k) rgb[k] = source[k];
    } else if (from == kYuvModel) {
        YuvToRgb(source, rgb);
    } else {
        HsbToRgb(source, rgb);
    }
    if (to == kRgbModel) {
        for (int k = 0; k < 3; ++k) target[k] = rgb[k];
    } else if (to == kYuvModel) {
        RgbToYuv(rgb, target);
    } else {
        RgbToHsb(rgb, target);
    }
}

// Holder

void ColorHolder::SetModel(int type) {
    if (model_ && model_->GetType() == type) return;
    auto made = ColorModel::Make(type);
    if (model_) Convert(*model_, *made);
    model_ = std::move(made);
}

void ColorHolder::CopyFrom(const ColorHolder& other) {
    if (!other.model_) return;
    if (!model_) model_ = ColorModel::Make(other.Type());
    Convert(*other.model_, *model_);
}

void ColorHolder::AdoptFrom(const ColorHolder& other) {
    if (!other.model_) return;
    SetModel(other.Type());
    CopyFrom(other);
}

}  // namespace huepick
