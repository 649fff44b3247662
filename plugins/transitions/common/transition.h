// What the transitions share: their description, and the blender that writes a row of a soft-edged wipe.
// The first input is the outgoing picture, the second the incoming one.
#pragma once

#include <algorithm>
#include <cmath>

#include "plugins/effects/common/effect_module.h"

namespace plugin {

// Slightly short of pi / 180, which keeps the tangent of a right angle finite and positive.
inline constexpr double kWipeRadiansPerDegree = 0.0174532925;

// The position of a centre, in per cent of the picture from its middle.
inline constexpr uint32_t kCentreXFlags = ParamFlags::kHorizontal | ParamFlags::kOnSource;
inline constexpr uint32_t kCentreYFlags = ParamFlags::kVertical | ParamFlags::kOnSource;

constexpr double FromMiddle(double size, double percent) {
    return size * 0.5 + size * percent * 0.01;
}

inline double DiagonalOf(const EffectFrame& frame) {
    const double width = frame.Width(), height = frame.Height();
    return std::sqrt(width * width + height * height);
}

// Whether the host handed over both inputs in the output's size.
bool InputsMatchOutput(const EffectFrame& frame);

template <bool (*kRender)(const EffectFrame&)>
constexpr EffectDescription Transition(EffectDescription effect) {
    effect.minInputs = effect.maxInputs = 2;
    effect.render = [](const EffectFrame& frame) { return InputsMatchOutput(frame) && kRender(frame); };
    return effect;
}

// The render function of a transition that works row by row. A `Shape` is made from the frame and one
// field's values, and its DrawRow(y) writes that row of the result.
template <class Shape>
bool RenderRows(const EffectFrame& frame) {
    for (const FieldPass& pass : frame.Passes()) {
        const Shape shape(frame, pass.values);
        for (int y = FirstRow(pass.rows); y < frame.Height(); y += RowStep(pass.rows)) shape.DrawRow(y);
    }
    return true;
}

// The same, telling the host in the call's flags that each field was rendered at its own time.
template <class Shape>
bool RenderRowsAndReport(const EffectFrame& frame) {
    frame.ReportFieldsRendered();
    return RenderRows<Shape>(frame);
}

// The weight at which a mix is the second pixel alone.
inline constexpr int kFullWeight = 256;

// All four channels, two at a time.
constexpr uint32_t MixPixels(uint32_t first, uint32_t second, uint32_t weight) {
    constexpr uint32_t kPair = 0x00FF00FF;
    const uint32_t rest = kFullWeight - weight;
    const uint32_t low = (first & kPair) * rest + (second & kPair) * weight;
    const uint32_t high = (first >> 8 & kPair) * rest + (second >> 8 & kPair) * weight;
    return (low >> 8 & kPair) | (high & ~kPair);
}

// Writes one output row from left to right. Each call goes on from where the last one stopped, up to but not
// including column `end`, which is cut to a whole number and may lie anywhere: the default is the row's end.
class RowBlender {
public:
    // With `swapped` the inputs exchange their roles.
    RowBlender(const EffectFrame& frame, int y, bool swapped = false)
        : outgoing_(frame.Input(swapped).Row(y).data()),
          incoming_(frame.Input(!swapped).Row(y).data()),
          output_(frame.Output().Row(y)) {}

    void Outgoing(double end = HUGE_VAL) { Copy(outgoing_, end); }
    void Incoming(double end = HUGE_VAL) { Copy(incoming_, end); }

    // `weightAt(x)` is the incoming picture's share, out of kFullWeight; it is cut and limited here.
    template <class WeightAt>
    void Mix(WeightAt weightAt, double end = HUGE_VAL) {
        uint32_t* const output = output_.data();
        for (auto [x, stop] = Advance(end); x < stop; ++x) {
            const auto weight = std::clamp<decltype(weightAt(x))>(weightAt(x), 0, kFullWeight);
            output[x] = MixPixels(outgoing_[x], incoming_[x], static_cast<int>(weight));
        }
    }

    // The rest of the row with one weight.
    void Fill(int weight) {
        if (weight <= 0) return Outgoing();
        if (weight >= kFullWeight) return Incoming();
        Mix([weight](int) { return weight; });
    }

private:
    std::pair<int, int> Advance(double end) {
        const int begin = column_;
        if (end > begin) column_ = static_cast<int>(std::min(end, static_cast<double>(output_.size())));
        return {begin, column_};
    }
    void Copy(const uint32_t* source, double end) {
        const auto [begin, stop] = Advance(end);
        std::copy(source + begin, source + stop, output_.data() + begin);
    }

    const uint32_t* outgoing_;
    const uint32_t* incoming_;
    std::span<uint32_t> output_;
    int column_ = 0;
};

}  // namespace plugin
