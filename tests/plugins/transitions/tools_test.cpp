// The transitions' tools on a monitor picture of 400 x 300, whose diagonal is 500.
#include <gtest/gtest.h>

#include "libs/win/gdi.h"
#include "plugins/transitions/clock/clock_tools.h"
#include "plugins/transitions/iris/iris_tools.h"
#include "plugins/transitions/leafturn/leafturn_tools.h"
#include "plugins/transitions/twinwipe/twinwipe_tools.h"
#include "plugins/transitions/wipe/wipe_tools.h"
#include "tests/plugins/effects/support/drags.h"

namespace plugin {
namespace {

TEST(TransitionTools, Wipe) {
    using namespace wipe;
    // Every drag starts from the settings listed first, given in the order angle, centre, blend.
    // The mouse counts rows downwards, so moving up 60 of 300 raises the centre by 20 per cent. A
    // handle counts only movement across the edge, against the diagonal: 25 of 500 adds 5.
    ExpectDrags<Tools>({90, 0, 0, 20},
                       {
                           {"centre", {200, 150}, {240, 90}, {{kCentreX, 10}, {kCentreY, 20}}},
                           {"right handle", {250, 150}, {275, 170}, {{kBlend, 25}}},
                           {"left handle", {150, 150}, {125, 150}, {{kBlend, 25}}},
                           {"upper half", {210, 50}, {250, 50}, {{kAngle, 81}}},
                           {"lower half", {190, 250}, {230, 250}, {{kAngle, 99}}},
                           {"away from the edge", {221, 50}, {250, 50}, {}},
                       });
    // 40 pixels turn the edge by 9 degrees, and 0 - 9 must wrap round to 351.
    ExpectDrags<Tools>({0, 0, 0, 20}, {{"below 0", {300, 155}, {300, 195}, {{kAngle, 351}}}});
}

TEST(TransitionTools, DoubleWipe) {
    using namespace twinwipe;
    // Pulling the strip's border by 25 pixels changes the opening by 25 / 250, or 10 per cent of
    // half the diagonal. Moving up widens it from above and narrows it from below.
    ExpectDrags<Tools>({0, 20, 16, 0, 0}, {
                                              {"centre", {200, 150}, {160, 150}, {{kCentreX, -10}}},
                                              {"upper handle", {200, 80}, {200, 55}, {{kBlend, 21}}},
                                              {"between", {300, 150}, {300, 250}, {{kAngle, 315}}},
                                              {"above", {50, 90}, {70, 65}, {{kPercent, 30}}},
                                              {"below", {50, 250}, {50, 225}, {{kPercent, 10}}},
                                          });
}

TEST(TransitionTools, Clock) {
    using namespace clock_wipe;
    // At 25 per cent the end ray points straight up. Dragged to the left it stands at 180 degrees,
    // or 50 per cent; dragged to 315 degrees it gives 87.5 and not a negative share. The rays end
    // at the centre, so a press opposite them does nothing.
    ExpectDrags<Tools>({0, 0, 0, 10, 25},
                       {
                           {"centre", {200, 150}, {200, 180}, {{kCentreY, -10}}},
                           {"start ray", {300, 150}, {300, 50}, {{kAngle, 45}}},
                           {"end ray", {200, 50}, {100, 150}, {{kPercent, 50}}},
                           {"back past the start", {200, 50}, {300, 250}, {{kPercent, 87.5}}},
                           {"blend", {20, 20}, {20, 70}, {{kBlend, 20}}, MK_SHIFT},
                           {"opposite a ray", {100, 150}, {100, 50}, {}},
                       });
}

TEST(TransitionTools, Iris) {
    using namespace iris;
    // The white handles sit 50 pixels from the centre, half as far as the grey ones. Ten pixels
    // outwards make that 60 of 100, hence an eccentricity of 40. The grey handles weigh a drag
    // differently: 10 pixels add 5 at the first, 20 add 1 at the second.
    ExpectDrags<Tools>({0, 0, 10, 10, 50, 0},
                       {
                           {"inside", {240, 180}, {280, 180}, {{kCentreX, 10}}},
                           {"first grey handle", {300, 150}, {310, 150}, {{kRadius, 15}}},
                           {"second grey handle", {100, 150}, {80, 150}, {{kRadius, 11}}},
                           {"upper white handle", {200, 100}, {200, 90}, {{kEccentricity, 40}}},
                           {"lower white handle", {200, 200}, {200, 210}, {{kEccentricity, 40}}},
                           {"turn", {300, 150}, {300, 50}, {{kAngle, 45}}, MK_CONTROL},
                           {"upward", {10, 100}, {10, 80}, {{kRadius, 15}}, MK_SHIFT},
                           {"outside", {10, 100}, {10, 80}, {}},
                       });
    // With a radius of 0 a press on the centre moves it, so Shift is needed to open the iris
    // again.
    ExpectDrags<Tools>({0, 0, 0, 10, 0, 0}, {{"closed", {200, 150}, {240, 150}, {{kCentreX, 10}}},
                                             {"opened", {200, 150}, {206, 158}, {{kRadius, 5}}, MK_SHIFT}});
}

TEST(TransitionTools, PageCurl) {
    using namespace leafturn;
    // The fold stands at x = 300, which is 25 per cent of the width in from the right border.
    // Pulling it 50 pixels further in adds 50 / 500, or 10 per cent.
    ExpectDrags<Tools>({100, 100, 100, 0, 25, 50},
                       {
                           {"control point", {300, 75}, {250, 75}, {{kCurl, 35}}},
                           {"fold", {300, 175}, {400, 175}, {{kAngle, 45}}},
                           {"light", {50, 50}, {100, 50}, {{kLight, 40}}, MK_SHIFT},
                           {"elsewhere", {50, 50}, {100, 50}, {}},
                       });
    // At 180 degrees the fold comes from the left border and stands at x = 100, so here a drag to
    // the right raises the curl.
    ExpectDrags<Tools>({100, 100, 100, 180, 25, 50},
                       {{"opposite corner", {100, 225}, {150, 225}, {{kCurl, 35}}}});
}

TEST(TransitionTools, AWipeStrokeBecomesACurveThatFollowsTheMonitorsSize) {
    wipe::FreehandStroke stroke;
    // Draws on a fresh white canvas each time, so ink from an earlier check cannot count. The
    // canvas holds the monitor at both scales.
    const auto inkAt = [&](int scale, POINT at) {
        const win::DibSection canvas(800, 600);
        const win::BitmapDc dc(canvas.Get());
        win::FillSolid(dc, {0, 0, 800, 600}, RGB(255, 255, 255));
        stroke.Draw(dc, {{.PictureHeight = 300 * scale, .PictureWidth = 400 * scale}, 0});
        return GetPixel(dc, at.x, at.y) == RGB(0, 0, 0);
    };
    for (int x = 40; x <= 340; x += 10) stroke.Record({MouseAt({x, 60}), 0});
    EXPECT_TRUE(inkAt(1, {200, 60}));
    // While the mouse is still down there is only the line, and three pixels above its first point
    // stay white.
    EXPECT_FALSE(inkAt(1, {40, 57}));

    stroke.Finish();
    // A second Finish without new points must leave the curve as it is.
    stroke.Finish();
    EXPECT_TRUE(inkAt(1, {40, 57})) << "the key point's square";
    EXPECT_TRUE(inkAt(2, {400, 120}));

    // The first point after Finish begins a new stroke and drops the old curve. A stroke of a
    // single point must also survive Finish.
    stroke.Record({MouseAt({10, 10}), 0});
    stroke.Finish();
    EXPECT_FALSE(inkAt(1, {200, 60}));
}

}  // namespace
}  // namespace plugin
