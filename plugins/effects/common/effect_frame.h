// One call of an effect's render function: its checked pictures, its time and its parameter values.
#pragma once

#include "callback/include/myimage.h"
#include "pluginhost/include/effects.h"
#include "plugins/effects/common/parameter.h"

namespace plugin {

struct EffectDescription;

// Fractions of the item; half a frame apart when the frame is two fields, otherwise equal.
struct FieldTimes {
    double a = 0;
    double b = 0;
};

// `position` and `length` in frames, `flags` the call's FieldFlag bits. An item without frames is at time 0.
FieldTimes FieldTimesAt(int position, int length, uint32_t flags);

// The transparent pixel that a shadow gives its alpha to.
constexpr uint32_t ShadowPixel(const colorspace& space) {
    return space.IsYuv() ? space.Pack({{0, 128, 128}}) : 0;
}

struct FieldPass {
    media::RowSet rows;
    ParameterValues values;
};

class EffectFrame {
public:
    // Checks the call and runs the effect's render function. False, with the output untouched, when there are
    // too few inputs, a buffer is too small, or the formats differ or have no colorspace.
    static bool Render(const EffectDescription& effect, void* instance, VideoEffectStruct& call);

    // Inputs may be overwritten. They have the output's format, and unless the effect asks for raw inputs,
    // also its size and valid alpha.
    int InputCount() const { return static_cast<int>(inputs_.size()); }
    const myimage& Input(int index = 0) const { return inputs_[index]; }
    const myimage& Output() const { return output_; }
    int Width() const { return output_.Width(); }
    int Height() const { return output_.Height(); }

    int Position() const { return call_.Position; }
    int Length() const { return call_.Length; }
    bool Fielded() const { return call_.Flags & FieldFlag::kFielded; }
    FieldTimes Times() const { return FieldTimesAt(call_.Position, call_.Length, call_.Flags); }
    int Quality() const { return call_.RenderQuality; }
    bool Aborted() const { return call_.Host.IsAborted && call_.Host.IsAborted(); }
    IsAbortedFunction* AbortCheck() const { return call_.Host.IsAborted; }

    bool HasParameters() const { return block_.has_value(); }
    // Each within its row's range, whatever the block holds.
    ParameterValues ValuesAt(double time) const;
    // The usual passes: all rows at time A, or the odd rows at time A and the even rows at time B.
    std::vector<FieldPass> Passes() const;
    // The record of a kCustomControl parameter, count first; empty when the block lacks it.
    std::span<const uint8_t> CustomRecord(size_t index) const;

    // Asks the host for another picture of an input, or of kWholeComposition, at a frame of the composition.
    // `target` is like the output; its alpha is valid afterwards. Fails unless the effect's infoFlags have
    // EffectInfoFlag::kFetchesSource, which keeps it from playback devices.
    bool FetchSource(int input, int frame, const myimage& target) const;

    // Tells the host, in the call's flags, that the effect has dealt with the fields itself.
    void ReportFieldsRendered() const { call_.Flags |= kFieldsRendered; }

    VideoEffectStruct& Call() const { return call_; }

private:
    static constexpr uint32_t kFieldsRendered = 0x10;

    EffectFrame(const EffectDescription& effect, void* instance, VideoEffectStruct& call);
    bool WrapInputs();
    void HandBackFirstInput() const;

    const EffectDescription& effect_;
    void* instance_;
    VideoEffectStruct& call_;
    myimage output_;
    std::vector<myimage> inputs_;
    std::optional<media::ParameterBlock> block_;
};

}  // namespace plugin
