/*
 * Checks the mouse geometry of the preview: which points lie in a quad, where handle squares are
 * cut, and how drags change the scale parameters. The drag test builds a monitor from a
 * notification, begins a drag on it and then feeds mouse steps to the same tools object and the
 * same values, so a later step goes on from what the earlier ones left.
 */
#include <gtest/gtest.h>

#include "libs/win/gdi.h"
#include "plugins/builtin/scale/rectangle_tools.h"

namespace plugin {
namespace {

TEST(PreviewGeometry, OnlyPointsStrictlyInsideTheQuadCount) {
    const PreviewToolsNotifyStruct monitor{.PictureHeight = 100};
    const std::array<PreviewPoint, 4> upright = {{{10, 10}, {10, 40}, {50, 40}, {50, 10}}};
    const std::array<PreviewPoint, 4> turned = {{{40, 0}, {80, 20}, {60, 60}, {20, 40}}};
    const std::array<PreviewPoint, 4> sheared = {{{0, 0}, {40, 0}, {60, 20}, {20, 20}}};
    // The quads count y upward and the mouse counts it downward: (30, 70) goes in as y 30 and
    // would pass for inside without the flip. The turned quad's edge from (40, 0) to (80, 20)
    // crosses x 60 at y 10, so 10 is out and 11 is in, while (25, 5) is outside although its
    // bounding box holds it.
    const struct {
        const std::array<PreviewPoint, 4>& quad;
        int x, yUp;
        bool inside;
    } cases[] = {{upright, 11, 39, true},  {upright, 10, 20, false}, {upright, 30, 40, false},
                 {upright, 30, 70, false}, {turned, 50, 30, true},   {turned, 60, 11, true},
                 {turned, 60, 10, false},  {turned, 25, 5, false},   {turned, 80, 20, false},
                 {sheared, 30, 10, true},  {sheared, 5, 10, false}};
    for (const auto& [quad, x, yUp, inside] : cases) {
        EXPECT_EQ(PointInImageQuad(quad, {x, 100 - yUp}, monitor), inside) << x << ", " << yUp;
    }
}

TEST(PreviewGeometry, HandleEdgesAreCutTowardZero) {
    const auto edges = [](RECT rect) { return std::tuple(rect.left, rect.top, rect.right, rect.bottom); };
    EXPECT_EQ(edges(HandleRectAt(10.7, 20.2)), std::tuple(5, 15, 15, 25));
    // -2.5 becomes -2 here; rounding down would give -3.
    EXPECT_EQ(edges(HandleRectAt(2.5, 2.5)), std::tuple(-2, -2, 7, 7));
    // The centre is at 480 - 50 = 430, and this square reaches 4 pixels to each side, not 5.
    EXPECT_EQ(edges(HandleRectAtFlipped(100, 50, {.PictureHeight = 480})), std::tuple(96, 426, 104, 434));
}

// On a picture of 400 x 200 both rectangles are 100 x 100, from (150, 50) to (250, 150).
TEST(ScaleTools, DragsMoveAndResizeTheRectangleOfTheMonitorsKind) {
    using Percent = std::array<float, 4>;
    // Results are x, y, width and height in percent: a move of 40 and -20 pixels gives 40 / 400
    // and 20 / 200, both 10, with y upward. Resizing leaves the centre in place. With control, an
    // edge counts double: "through itself" runs from 100 to -20 to -40 pixels, kept as 40 or 10
    // percent. "Through nothing" comes back from 0 as a square, so the shape has to survive a size
    // of 0.
    const struct {
        const char* what;
        POINT press;
        uint32_t keys;
        std::vector<POINT> steps;
        std::optional<Percent> result;
    } cases[] = {
        {"move", {200, 100}, 0, {{30, -20}, {10, 0}}, Percent{10, 10, 25, 50}},
        {"corner keeps the shape", {259, 41}, 0, {{20, 3}}, Percent{0, 0, 30, 60}},
        {"free corner", {150, 150}, MK_CONTROL, {{-20, 40}}, Percent{0, 0, 30, 70}},
        {"symmetric edge", {250, 10}, MK_CONTROL, {{20, 40}}, Percent{0, 0, 35, 50}},
        {"bottom edge keeps the shape", {20, 150}, 0, {{0, 20}}, Percent{0, 0, 30, 60}},
        {"the picture's shape", {220, 80}, MK_SHIFT | MK_CONTROL, {{0, -20}}, Percent{0, 0, 60, 60}},
        {"through itself", {250, 100}, MK_CONTROL, {{-60, 0}, {-10, 0}}, Percent{0, 0, 10, 50}},
        {"through nothing", {250, 50}, 0, {{-100, 0}, {40, 0}}, Percent{0, 0, 10, 20}},
        {"outside", {260, 40}, 0, {}, std::nullopt},
    };
    for (const auto& [what, press, keys, steps, result] : cases) {
        for (const uint32_t kind : {MonitorFlag::kResult, MonitorFlag::kSource}) {
            const PreviewToolsNotifyStruct notification{
                .PictureHeight = 200,
                .PictureWidth = 400,
                .MonitorFlags = kind,
                .PictureTop = 30,
                .PictureLeft = 70,
                .KeyState = keys,
                .Mouse = {static_cast<SHORT>(press.x + 70), static_cast<SHORT>(press.y + 30)}};
            // The reach of a handle is 9 pixels: the press at (259, 41) is 9 off the corner (250,
            // 50) on both axes and grabs it, the one at (260, 40) is 10 off and starts no drag.
            const PreviewMonitor monitor(notification, 9);
            ParameterValues values = {0, 0, 25, 50, 1, 0, 0, 25, 50};
            ParameterValues expected = values;
            RectangleTools tools;
            ASSERT_EQ(tools.BeginDrag(monitor, values), result.has_value()) << what;
            for (const POINT step : steps) tools.Drag(monitor, step, values);
            // The result rectangle is stored in values 0 to 3 and the source in 5 to 8. Comparing
            // the whole array also catches a drag that changes the other rectangle or value 4.
            if (result) std::copy_n(result->begin(), 4, &expected[kind == MonitorFlag::kResult ? 0 : 5]);
            EXPECT_EQ(values, expected) << what;
        }
    }
}

}  // namespace
}  // namespace plugin
