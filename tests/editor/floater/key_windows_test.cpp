// The mouse on the key-frame dialog's graphs, time strip and pictures.
#include <gtest/gtest.h>

#include "tests/editor/floater/key_dialog_windows.h"

namespace {

using namespace corvel;
using namespace ParamFlags;
using media::KeyList;
using media::ParameterRow;
using Texts = std::vector<std::string>;

// Sends mouse messages straight to the real child windows and then reads the keys from the
// workbench. SendMessage returns only after the window has handled the message, so no message loop
// is needed.
class KeyWindows : public testing::Test, protected KeyDialogWindows {
protected:
    static ParameterRow Animated(KeyList keys, uint32_t flags = 0) {
        return {.flags = flags, .max = 100, .keys = std::move(keys), .animated = true};
    }

    // Positions are percentages from the picture's centre, with up as positive. In the 200 x 100
    // picture, x = 100 + 2 * percent and y = 50 - percent, so OpenRectangle spans x 60 to 140 and
    // y 30 to 70.
    static ParameterRow Position(uint32_t flags, float percent) {
        return {.flags = flags, .min = -50, .max = 50, .keys = media::NewKeyList(percent)};
    }

    void OpenRectangle() {
        Open({Position(kRectLeft, -20), Position(kRectTop, 20), Position(kRectRight, 20),
              Position(kRectBottom, -20)});
    }

    // Presses at the first point and lets go at the last. `held` has MK_RBUTTON for the right button.
    static void Drag(HWND window, const std::vector<POINT>& path, WPARAM held = 0) {
        const auto send = [&](UINT message, POINT at) {
            SendMessageA(window, message, held, MAKELPARAM(at.x, at.y));
        };
        send(held & MK_RBUTTON ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, path.front());
        for (const POINT at : path) send(WM_MOUSEMOVE, at);
        send(held & MK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP, path.back());
    }

    Texts Fields() const {
        Texts texts;
        for (int row = 0; row < std::ssize(bench.rows); ++row)
            texts.push_back(win::Controls(pane).GetText(RowControl::kField + row));
        return texts;
    }

    const KeyList& Keys(int row) const { return bench.rows[row].keys; }
};

TEST_F(KeyWindows, KeysAreAddedDraggedAndRemovedButTheEndsStay) {
    Open({Animated({{0, 10}, {1000, 20}}), {.max = 100}});
    Drag(Graph(0), {At(300, 50)}, MK_CONTROL);
    Drag(Graph(0), {At(600, 70)}, MK_CONTROL);
    // The press is a few pixels off the key at 300 and still takes it. The key then stops at its
    // neighbour's time, 600, and at the top value, 100.
    Drag(Graph(0), {At(304, 53), At(900, 130)});
    // An end key takes the new value but keeps its time.
    Drag(Graph(0), {At(0, 10), At(200, 30)});
    EXPECT_EQ(Keys(0), (KeyList{{0, 30}, {600, 100}, {600, 70}, {1000, 20}}));
    for (const POINT key : {At(0, 30), At(600, 100), At(1000, 20)}) Drag(Graph(0), {key}, MK_SHIFT);
    EXPECT_EQ(Keys(0), (KeyList{{0, 30}, {600, 70}, {1000, 20}}));

    // A row that isn't animated has one value for all times, so only the height of the pointer
    // counts.
    Drag(Graph(1), {At(400, 80), At(450, 40)});
    EXPECT_EQ(Keys(1), media::NewKeyList(40));
    EXPECT_EQ(Fields(), (Texts{"70", "40"}));
}

TEST_F(KeyWindows, AltPullsHandlesWhichThenLimitTheKey) {
    Open({Animated({{0, 0}, {500, 50}, {1000, 0}}, kBezier)});
    // Mouse messages carry flags for Ctrl and Shift but none for Alt, so Alt is set in this
    // thread's keyboard state and must be cleared again before the plain drags.
    BYTE keyboard[256] = {};
    keyboard[VK_MENU] = 0x80;
    SetKeyboardState(keyboard);
    Drag(Graph(0), {At(500, 50), At(600, 50)});
    Drag(Graph(0), {At(500, 50), At(300, 50)});
    keyboard[VK_MENU] = 0;
    SetKeyboardState(keyboard);
    Drag(Graph(0), {At(600, 50), At(650, 50)});
    // The right handle is 150 long by now and may not pass the last key, so the key stops at 1000
    // - 150 = 850.
    Drag(Graph(0), {At(500, 50), At(990, 50)});
    EXPECT_EQ(Keys(0), (KeyList{{0, 0}, {850, 50, 200, 150}, {1000, 0}}));
    // Three keys and two handles for each of the two spans make 3 + 4 = 7 points.
    EXPECT_EQ(media::ParseParameterBlock(bench.BuildBlock(0, "")).value().records[0].PointCount(), 7u);
}

TEST_F(KeyWindows, TheTimeStripEditsOneTimeInEveryAnimatedRow) {
    Open({Animated({{0, 0}, {1000, 100}}), Animated({{0, 0}, {500, 0}, {700, 0}, {1000, 0}}), {.max = 100}});
    // The first row gets a key at 500, while the second already has one there and gets no other.
    // The drag then stops both at 700, where the second row has its next key.
    Drag(strip, {At(500)}, MK_CONTROL);
    Drag(strip, {At(500), At(800)});
    EXPECT_EQ(Keys(0), (KeyList{{0, 0}, {700, 50}, {1000, 100}}));
    EXPECT_EQ(Keys(1), (KeyList{{0, 0}, {700, 0}, {700, 0}, {1000, 0}}));

    bench.rows[1].keys = {{0, 0}, {706, 60}, {1000, 60}};
    // Only the nearest key time, 700, is removed; the second row's 706 stays.
    Drag(strip, {At(701)}, MK_SHIFT);
    EXPECT_EQ(Keys(0).size(), 2u);
    // 706 to 353 halves the later times in both animated rows, even in the one without a key at
    // 706. The old ends land on 500 and new ones are added at 1000.
    Drag(strip, {At(706), At(353)}, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(Keys(0), (KeyList{{0, 0}, {500, 100}, {1000, 100}}));
    EXPECT_EQ(Keys(1), (KeyList{{0, 0}, {353, 60}, {500, 60}, {1000, 60}}));
    EXPECT_EQ(Keys(2), media::NewKeyList(0));
}

TEST_F(KeyWindows, APointIsDraggedAtTheTimeOfItsKey) {
    Open({Position(kHorizontal, -25), Position(kVertical, 0)});
    for (ParameterRow& row : bench.rows) row.animated = true;
    bench.rows[0].keys.back().value = 25;
    // The current frame is 0, yet the press takes the point of the last key, at (150, 50). The
    // point goes to the pointer itself: (180 - 100) / 2 = 40 and 50 - 20 = 30.
    Drag(picture, {{152, 48}, {180, 20}});
    EXPECT_EQ(Keys(0), (KeyList{{0, -25}, {1000, 40}}));
    EXPECT_EQ(Keys(1), (KeyList{{0, 0}, {1000, 30}}));
}

TEST_F(KeyWindows, ARectangleKeepsItsSizeWhenMovedAndItsShapeWithShift) {
    OpenRectangle();
    // The detour would push the rectangle out of the picture, but the size survives it. The whole
    // move is 10 pixels right and 10 up, and the fields count pixels from the centre.
    Drag(picture, {{100, 50}, {199, 0}, {110, 40}});
    EXPECT_EQ(Fields(), (Texts{"-30", "30", "50", "-10"}));
    // The right edge goes out by 20, so the width grows from 80 to 100 and the height from 40 to
    // 50, downwards.
    Drag(picture, {{150, 40}, {170, 40}}, MK_SHIFT);
    EXPECT_EQ(Fields(), (Texts{"-30", "30", "70", "-20"}));
}

TEST_F(KeyWindows, AnEdgeBringsANearbyKeyToTheCurrentFrame) {
    OpenRectangle();
    bench.rows[0].animated = true;
    bench.rows[0].keys = {{0, -20}, {500, -20}, {1000, -20}};
    // The key at 500 is close enough to be moved to 505 instead of a second one being added beside
    // it.
    bench.frame = 505;
    Drag(picture, {{60, 50}, {20, 50}});
    EXPECT_EQ(Keys(0), (KeyList{{0, -20}, {505, -40}, {1000, -20}}));
}

TEST_F(KeyWindows, TheEyeDropperPicksOnceAColourIsChosen) {
    constexpr uint32_t kPicked = kPickable | kOnResult;
    Open({{.flags = kPicked | kRed, .max = 100},
          {.flags = kPicked | kGreen, .max = 100},
          {.flags = kPicked | kBlue, .max = 100}});
    // Pixel rows count from the bottom, so row 89 of 100 is y = 10. The parts 255, 51 and 102 of
    // 255 are 100, 20 and 40 percent.
    bench.pictures[Workbench::kResult].pixels[89 * 200 + 30] = 0xFF3366;
    Drag(picture, {{30, 10}});
    EXPECT_EQ(Fields(), (Texts{"0", "0", "0"}));
    win::SendCommand(pane, RowControl::kPick + 1);
    // Leaving the picture at the top keeps the last colour picked inside it.
    Drag(picture, {{30, 10}, {30, -5}});
    EXPECT_EQ(Fields(), (Texts{"100", "20", "40"}));
}

}  // namespace
