// The rows of an effect's parameter table.
#pragma once

#include <vector>

#include "callback/include/text_table.h"
#include "libs/media/parameter_block.h"

namespace plugin {

struct Parameter {
    TextId name = Text::None;
    float min = 0;
    float max = 0;
    float start = 0;  // a new item runs from `start` to `end`
    float end = 0;
    uint32_t flags = 0;  // ParamFlags
};

// One for each row of the table, in its order.
using ParameterValues = std::vector<float>;

constexpr Parameter Slider(TextId name, float min, float max, float initial, uint32_t flags = 0) {
    return {name, min, max, initial, initial, flags};
}

// The two halves of a point of the result picture.
inline constexpr uint32_t kResultX = ParamFlags::kHorizontal | ParamFlags::kOnResult;
inline constexpr uint32_t kResultY = ParamFlags::kVertical | ParamFlags::kOnResult;

constexpr Parameter CheckBox(TextId name, bool checked) {
    return Slider(name, 0, 1, checked, ParamFlags::kCheckBox);
}

// The first item of a group takes ParamFlags::kGroupStart.
constexpr Parameter RadioItem(TextId name, bool chosen, uint32_t flags = 0) {
    return Slider(name, 0, 1, chosen, ParamFlags::kRadioItem | flags);
}

constexpr Parameter CustomControl(TextId name = Text::None) {
    return {.name = name, .flags = ParamFlags::kCustomControl};
}

}  // namespace plugin
