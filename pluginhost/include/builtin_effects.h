// The six effects that every composition is made of. Each is a module beside the plug-in host with one
// effect, number 1. The video effects take 32-bit RGBA, the audio effects 16-bit PCM of any rate and channel
// count (their listed formats leave sizes, rates and channels 0, for the caller to fill).
#pragma once

#include <array>
#include <cstdint>

#include "libs/media/parameter_block.h"

// Crops its one input and scales it into a rectangle of the output. Data: a parameter block of the
// ScaleParameter records; without one the whole input fills the whole output.
inline constexpr char kScaleEffectId[] = "721D0FEC-DD46-11d0-8AAC-00A0C91D299F";
inline constexpr char kScaleImplementationId[] = "B4B63C91-266C-11d1-8815-000094753E29";

// Lays any number of inputs over one another, the first at the bottom. An input whose format says "alpha
// invalid" hides all beneath it; when the output's format says so, the bottom input counts as opaque. No
// data.
inline constexpr char kVideoOverlayEffectId[] = "721D0FEA-DD46-11d0-8AAC-00A0C91D299F";

// Applies an item's inverted mask, crop and opacity graph to the alpha of its one input. Data: the item's
// graph buffer, evaluated at the frame in the effect by the output format's frame rate.
inline constexpr char kVideoAttributesEffectId[] = "744F0D70-E86B-11d0-8ABA-00A0C91D299F";

// Applies an item's volume and pan graphs to its one input and gives it the output's channel count. Data: the
// item's graph buffer, evaluated at the position in the effect by the output format's sample rate.
inline constexpr char kAudioLevelEffectId[] = "721D0FEF-DD46-11d0-8AAC-00A0C91D299F";

// Sums any number of inputs, each at least as long as the output, in the output's channel count. No data.
inline constexpr char kAudioMixEffectId[] = "721D0FF3-DD46-11d0-8AAC-00A0C91D299F";

// Converts its one input to the output's sample rate. The input must begin at media::FirstInputFrame of the
// position in the effect and hold media::InputFramesNeeded frames (libs/media/resample.h). No data.
inline constexpr char kAudioRateEffectId[] = "42C14823-3F85-11d1-8839-000094753E29";

// The records of the scale effect's block, from 0 (AVEff_GetParamValue counts from 1). Positions and sizes
// are in per cent of the picture; a position is the rectangle's centre, rightward and upward from the
// picture's.
enum ScaleParameter {
    kScaleResultX,
    kScaleResultY,
    kScaleResultWidth,
    kScaleResultHeight,
    kScaleSourceFielded,
    kScaleCropX,
    kScaleCropY,
    kScaleCropWidth,
    kScaleCropHeight,
    kScaleParameterCount
};

// kScaleSourceFielded starts as 1 instead where the project is field-based.
inline constexpr std::array<float, kScaleParameterCount> kScaleDefaults = {0, 0, 100, 100, 0, 0, 0, 100, 100};

inline constexpr std::array<uint32_t, kScaleParameterCount> kScaleParameterFlags = {
    ParamFlags::kOnResult | ParamFlags::kHorizontal,
    ParamFlags::kOnResult | ParamFlags::kVertical,
    ParamFlags::kOnResult | ParamFlags::kHorizontal,
    ParamFlags::kOnResult | ParamFlags::kVertical,
    ParamFlags::kCheckBox,
    ParamFlags::kOnSource | ParamFlags::kHorizontal,
    ParamFlags::kOnSource | ParamFlags::kVertical,
    ParamFlags::kOnSource | ParamFlags::kHorizontal,
    ParamFlags::kOnSource | ParamFlags::kVertical,
};
