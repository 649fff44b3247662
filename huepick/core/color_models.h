// The picker's colour models: channels and their ranges, conversions with their exact rounding, and the
// plane and strip pictures painted in each model. Colours cross as COLORREF values, red in the low byte.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace huepick {

enum ModelType : int { kRgbModel = 0, kYuvModel = 1, kHsbModel = 2 };
constexpr int kModelCount = 3;

// Bottom-up 32-bit pixels: blue, green, red and 255 from the low byte up.
struct PixelArea {
    std::span<uint32_t> pixels;
    int width;
    int height;
};

class ColorModel {
public:
    virtual ~ColorModel() = default;

    virtual int GetType() const = 0;
    // "RGB", "YUV" or "HSB": the first, middle and last letters name the channels.
    const char* Name() const { return NameOf(GetType()); }
    static const char* NameOf(int type);

    // Paints the slider strip: `channel` as a ramp over the rows.
    void FillStrip(const PixelArea& area, int channel, bool useCurrent) const;
    // Paints the plane: the two channels other than `sliderChannel` over the columns and rows.
    void FillPlane(const PixelArea& area, int sliderChannel, bool useCurrent) const;

    virtual double GetNormalized(int channel) const = 0;
    // Does not clamp: `x` is 0..1.
    virtual void SetNormalized(int channel, double x) = 0;
    virtual int GetMin(int channel) const = 0;
    virtual int GetMax(int channel) const = 0;
    // Only an RGB model takes a COLORREF; the others keep their channels.
    virtual void SetColorRef(uint32_t) {}
    virtual uint32_t GetColorRef() const = 0;

    // The raw channel values, unclamped.
    int& operator[](int channel) { return channels_[channel]; }
    int operator[](int channel) const { return channels_[channel]; }
    int Clamped(int channel, int value) const;

    static std::unique_ptr<ColorModel> Make(int type);

protected:
    // What the channels the pictures do not paint stand at when the current values are not used.
    virtual void SetStripFixed(ColorModel& model, int channel) const = 0;
    virtual void SetPlaneFixed(ColorModel& model, int sliderChannel) const = 0;
    // The value of `channel` at step `index` of `count` along a ramp.
    virtual int RampValue(int channel, int index, int count) const = 0;
    // One pixel of the pictures from the channels of a model of this type.
    virtual uint32_t PixelOf(const ColorModel& model) const;

    int channels_[3] = {};
};

class RgbModel final : public ColorModel {
public:
    int GetType() const override { return kRgbModel; }
    double GetNormalized(int channel) const override;
    void SetNormalized(int channel, double x) override;
    int GetMin(int) const override { return 0; }
    int GetMax(int) const override { return 255; }
    void SetColorRef(uint32_t color) override;
    uint32_t GetColorRef() const override;

private:
    void SetStripFixed(ColorModel& model, int channel) const override;
    void SetPlaneFixed(ColorModel& model, int sliderChannel) const override;
    int RampValue(int channel, int index, int count) const override;
    uint32_t PixelOf(const ColorModel& model) const override;
};

class YuvModel final : public ColorModel {
public:
    int GetType() const override { return kYuvModel; }
    double GetNormalized(int channel) const override;
    void SetNormalized(int channel, double x) override;
    int GetMin(int channel) const override { return channel == 0 ? 0 : -128; }
    int GetMax(int channel) const override { return channel == 0 ? 255 : 127; }
    uint32_t GetColorRef() const override;

private:
    void SetStripFixed(ColorModel& model, int channel) const override;
    void SetPlaneFixed(ColorModel& model, int sliderChannel) const override;
    int RampValue(int channel, int index, int count) const override;
};

class HsbModel final : public ColorModel {
public:
    int GetType() const override { return kHsbModel; }
    double GetNormalized(int channel) const override;
    void SetNormalized(int channel, double x) override;
    int GetMin(int) const override { return 0; }
    int GetMax(int channel) const override { return channel == 0 ? 360 : 100; }
    uint32_t GetColorRef() const override;

private:
    void SetStripFixed(ColorModel& model, int channel) const override;
    void SetPlaneFixed(ColorModel& model, int sliderChannel) const override;
    int RampValue(int channel, int index, int count) const override;
};

// The conversions. YUV results are clamped to their ranges, RGB results from YUV too.
void RgbToYuv(const ColorModel& rgb, ColorModel& yuv);
void YuvToRgb(const ColorModel& yuv, ColorModel& rgb);
void RgbToHsb(const ColorModel& rgb, ColorModel& hsb);
void HsbToRgb(const ColorModel& hsb, ColorModel& rgb);
// Between any two models; the same type copies, HSB and YUV go through RGB.
void Convert(const ColorModel& source, ColorModel& target);

// The colour a control keeps, in the model that control works in. Starts empty.
class ColorHolder {
public:
    ColorHolder() = default;
    explicit ColorHolder(int type) { SetModel(type); }

    bool Empty() const { return !model_; }
    ColorModel& Model() { return *model_; }
    const ColorModel& Model() const { return *model_; }
    int Type() const { return model_ ? model_->GetType() : -1; }
    uint32_t GetColorRef() const { return model_ ? model_->GetColorRef() : 0; }

    // Converts the colour it holds, if any, into a model of `type`.
    void SetModel(int type);
    // Takes the other's colour into its own model.
    void CopyFrom(const ColorHolder& other);
    // Takes the other's model and colour.
    void AdoptFrom(const ColorHolder& other);

private:
    std::unique_ptr<ColorModel> model_;
};

// The channels that span the plane when `sliderChannel` is on the slider.
struct AxisChannels {
    int x;
    int y;
};
AxisChannels PlaneAxes(int sliderChannel);

}  // namespace huepick
