// The parameter table of a DVE.
#pragma once

#include "callback/texts/parameter_names.h"
#include "plugins/effects/common/warp_effect.h"

namespace plugin::card {

// With a row for each spin that is named.
template <class... Names>
constexpr auto CardParameters(Names... spins) {
    return std::array{
        Slider(Text::ParamCentreX, -150, 150, 0, kResultX),
        Slider(Text::ParamCentreY, -150, 150, 0, kResultY),
        Slider(Text::ParamImageSize, 0, 400, 100),
        Slider(spins, -720, 720, 0)...,
        CheckBox(Text::ParamShadow, true),
        Slider(Text::ParamLightX, -150, 150, 25, kResultX),
        Slider(Text::ParamLightY, -150, 150, 25, kResultY),
        Slider(Text::ParamLightZ, 0, 150, 100),
        Slider(Text::ParamPlaneDepth, 0, 150, 100),
        Slider(Text::ParamShadowOpacity, 0, 100, 50),
        Slider(Text::ParamShadowBlend, 0, 100, 5),
        kSpeedItem,
        kMediumItem,
        kHighQualityItem,
    };
}

}  // namespace plugin::card
