// Drags on a monitor picture of 400 x 300.
#pragma once

#include <gtest/gtest.h>

#include "plugins/effects/common/preview_tools.h"

namespace plugin {

// The picture's corner lies at 70, 30 in the window, so a tool that does not take this off misses
// its handles: the middle 200, 150 arrives as 270, 180.
inline PreviewToolsNotifyStruct MouseAt(POINT at, uint32_t keys = 0) {
    return {.PictureHeight = 300,
            .PictureWidth = 400,
            .PictureTop = 30,
            .PictureLeft = 70,
            .KeyState = keys,
            .Mouse = {static_cast<SHORT>(at.x + 70), static_cast<SHORT>(at.y + 30)}};
}

struct DragCase {
    const char* what;
    POINT from, to;
    std::vector<std::pair<int, float>> changes;  // none when the press takes hold of nothing
    uint32_t keys = 0;
};

// Each case gets fresh tools, so no hold carries over. Values not listed in `changes` must come
// out as they went in. The move follows even a press that took hold of nothing, and must then
// change nothing.
template <class Tools>
void ExpectDrags(const ParameterValues& before, std::initializer_list<DragCase> cases) {
    for (const auto& [what, from, to, changes, keys] : cases) {
        Tools tools;
        ParameterValues values = before, expected = before;
        EXPECT_EQ(tools.BeginDrag({MouseAt(from, keys), 0}, values), !changes.empty()) << what;
        tools.Drag({MouseAt(to, keys), 0}, {to.x - from.x, to.y - from.y}, values);
        for (const auto& [index, value] : changes) expected[index] = value;
        for (size_t at = 0; at < values.size(); ++at)
            EXPECT_NEAR(values[at], expected[at], 1e-3) << what << ", value " << at;
    }
}

}  // namespace plugin
