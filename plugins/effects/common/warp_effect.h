// What the effects that bend the picture share: the user's choice of filter, and the call that warps a field.
#pragma once

#include "callback/include/placement.h"
#include "callback/texts/effects.h"
#include "plugins/effects/common/effect_module.h"

namespace plugin {

// The last three rows of such an effect's table.
inline constexpr Parameter kSpeedItem = RadioItem(Text::ParamSpeed, true, ParamFlags::kGroupStart);
inline constexpr Parameter kMediumItem = RadioItem(Text::ParamMedium, false);
inline constexpr Parameter kHighQualityItem = RadioItem(Text::ParamHighQuality, false);

// A draft stays a draft, whatever the user chose.
inline int WarpQuality(const EffectFrame& frame) {
    if (frame.Quality() <= kDraftQuality) return frame.Quality();
    const ParameterValues values = frame.ValuesAt(0);
    const auto choice = std::span(values).last<3>();
    return choice[0] != 0 ? kDraftQuality : choice[1] != 0 ? kMediumQuality : kBestQuality;
}

// `sourceOf` gives the input's point that a point of the output shows.
template <class SourceOf>
bool WarpRows(const EffectFrame& frame, media::RowSet rows, SourceOf sourceOf) {
    return do_each_pixel(frame.Input(), frame.Output(), rows, media::InverseMapper(sourceOf),
                         frame.AbortCheck(), WarpQuality(frame));
}

}  // namespace plugin
