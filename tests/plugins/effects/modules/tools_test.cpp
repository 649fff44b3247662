// The effects' handles on a monitor picture of 400 x 300, whose diagonal is 500, and their own controls.
#include <gtest/gtest.h>

#include "callback/include/effect_parameters.h"
#include "libs/win/window.h"
#include "plugins/effects/arrow/arrow_tools.h"
#include "plugins/effects/card/card_tools.h"
#include "plugins/effects/gradient/gradient_tools.h"
#include "plugins/effects/strobe/counts_control.h"
#include "plugins/effects/sunflare/sunflare_tools.h"
#include "plugins/effects/titles/text_control.h"
#include "plugins/effects/titles/title_text.h"
#include "plugins/effects/titles/titles_tools.h"
#include "plugins/effects/twirl/twirl_tools.h"
#include "tests/plugins/effects/support/drags.h"

namespace plugin {
namespace {

TEST(EffectTools, DragsChangeTheirParameters) {
    // A position is a percentage of the picture's size, upwards positive: 40 of 400 pixels to the
    // right and 30 of 300 up add 10 and 10. The radius goes by half the diagonal, so 25 of 250
    // pixels turn 60 into 70. One spot serves several parameters, told apart by the key held.
    ExpectDrags<twirl::Tools>({0, 0, 25, 60, 0, 100},
                              {{"centre", {210, 160}, {250, 130}, {{0, 10}, {1, 10}}},
                               {"radius", {200, 250}, {200, 275}, {{3, 70}}},
                               {"strength", {200, 250}, {191, 250}, {{2, 26}}, MK_CONTROL},
                               {"phase", {300, 100}, {290, 90}, {{4, 10}}, MK_CONTROL},
                               {"scale", {300, 100}, {280, 120}, {{5, 98}}, MK_SHIFT}});
    // A thickness of 8 is 40 pixels of the diagonal, so its edge lies 20 above the axis, at y 130.
    // A pull to y 125 makes it 50 pixels, or 10. Turning counts counterclockwise: from right of
    // the centre to straight above it is 90.
    ExpectDrags<arrow::Tools>({0, 0, 0, 0, 0, 0, 20, 8},
                              {{"shaft", {250, 155}, {290, 125}, {{3, 10}, {4, 10}}},
                               {"length", {300, 150}, {350, 150}, {{6, 25}}},
                               {"turn", {300, 150}, {200, 50}, {{5, 90}}, MK_CONTROL},
                               {"thickness", {300, 130}, {300, 125}, {{7, 10}}},
                               {"beside", {250, 190}, {0, 0}, {}}});
    // The light at 25, 25 sits at 200 + 100 by 150 - 75, the very point 300, 75 where its drag
    // takes hold. The spin goes from 45 to 135 degrees around the centre, hence 90.
    ExpectDrags<card::FlatTools>({0, 0, 100, 0, 1, 25, 25},
                                 {{"move", {210, 160}, {250, 160}, {{0, 10}}},
                                  {"size", {250, 120}, {270, 100}, {{2, 105}}},
                                  {"spin", {250, 100}, {150, 100}, {{3, 90}}, MK_CONTROL},
                                  {"light", {300, 75}, {340, 45}, {{5, 35}, {6, 35}}}});
    // Tilting takes 0.4 degrees a pixel, so 150 up and 150 right give 60 and -60. The leap of 700
    // pixels would come to -280 and is held at -180.
    ExpectDrags<card::TiltingTools>({0, 0, 100, 0, 0, 0, 1, 25, 25},
                                    {{"move", {100, 200}, {140, 200}, {{0, 10}}},
                                     {"tilt", {200, 150}, {350, 0}, {{3, 60}, {4, -60}}},
                                     {"a leap", {200, 150}, {900, 150}, {{4, -180}}}});
    // The shadow's offset of 20, -20 puts its grip 80 pixels right of the middle and 60 below it,
    // at 280, 210. Halving that distance halves both values.
    ExpectDrags<titles::Tools>({0, 0, 0, 0, 30, 0, 0, 0, 20, -20},
                               {{"box", {210, 160}, {250, 160}, {{2, 10}}},
                                {"top", {200, 120}, {200, 110}, {{4, 40}}},
                                {"shadow", {280, 210}, {240, 180}, {{8, 10}, {9, -10}}}});
    ExpectDrags<sunflare::Tools>({1, 0, 0, 0, 0}, {{"light", {204, 154}, {244, 124}, {{3, 10}, {4, 10}}}});
    ParameterValues points(24);
    points[gradient::kPoint1] = 25;
    ExpectDrags<gradient::Tools>(points, {{"point 1", {300, 150}, {300, 120}, {{gradient::kPoint1 + 1, 10}}},
                                          {"between", {250, 150}, {0, 0}, {}}});
}

int changesHeard = 0;

// The form is a plain STATIC and the page is its parent, so a change is counted just when the
// control's report gets past the form to the page.
LRESULT CALLBACK CountChanges(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_COMMAND && wParam == kCustomControlChanged) ++changesHeard;
    return DefWindowProcA(window, id, wParam, lParam);
}

class OwnControl : public testing::Test {
protected:
    void SetUp() override {
        changesHeard = 0;
        win::Register({.name = "Page", .procedure = CountChanges});
        page_.Reset(CreateWindowA("Page", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr));
        form_ = win::CreateChild(page_.Get(), "STATIC", 1);
    }

    // The pointer leads into a temporary record that lives until the end of the statement.
    // SendMessage returns after the control has handled the message, so that is long enough.
    static void Load(HWND control, const media::Bytes& record) {
        SendMessageA(control, kCustomControlLoad, 0,
                     reinterpret_cast<LPARAM>(media::ParameterRecord::FromBytes(record)->Bytes().data()));
    }
    static media::Bytes Stored(HWND control) {
        media::Bytes record(4 + 8 * SendMessageA(control, kCustomControlGetCount, 0, 0));
        SendMessageA(control, kCustomControlStore, 0, reinterpret_cast<LPARAM>(record.data()));
        return record;
    }

    win::OwnedWindow page_;
    HWND form_ = nullptr;
};

TEST_F(OwnControl, TitlesKeepLongTextsAndReportEdits) {
    const HWND control = titles::CreateTitleTextControl(form_, 7);
    win::Place(control, {0, 0, 300, 60});
    // The first length makes a count whose low byte is 0.
    for (const size_t length : {956, 1200}) {
        changesHeard = 0;
        Load(control, titles::WriteTitleText({std::string(length, 'a'), {.lfFaceName = "Tahoma"}}));
        EXPECT_EQ(changesHeard, 0);
        // Equal start and end put the caret behind the last letter, so the typed b lands at the
        // end.
        SendDlgItemMessageA(control, 101, EM_SETSEL, length, length);
        SendDlgItemMessageA(control, 101, WM_CHAR, 'b', 0);
        win::SendCommand(control, 105);
        EXPECT_EQ(changesHeard, 2);
        const titles::TitleTextRecord stored = titles::ReadTitleText(Stored(control));
        EXPECT_EQ(stored.text, std::string(length, 'a') + "b");
        EXPECT_STREQ(stored.font.lfFaceName, "Tahoma");
        EXPECT_EQ(stored.alignment, titles::Alignment::kRight);
    }
}

TEST_F(OwnControl, StrobeCountsStepAndStayPositive) {
    const HWND control = strobe::CreateCountsControl(form_, 7, {});
    Load(control, strobe::WriteCounts({1000, -2}));
    // Button 106 steps the first count from 1000 to 1001. 109 belongs to the second, which was
    // loaded as -2 and ends at 1. Just one of the two presses is reported.
    for (const int button : {106, 109}) win::SendCommand(control, button);
    EXPECT_EQ(strobe::ReadCounts(Stored(control)), (strobe::Counts{1001, 1}));
    EXPECT_EQ(changesHeard, 1);
    SetDlgItemTextA(control, 102, "0");
    EXPECT_EQ(win::WindowText(GetDlgItem(control, 102)), " 1");
}

}  // namespace
}  // namespace plugin
