#include <gtest/gtest.h>

#include "libs/win/module.h"
#include "plugins/effects/glyphfx/editor/editor_controls.h"
#include "plugins/effects/glyphfx/editor/selection_tracker.h"

namespace glyphfx {
namespace {

TEST(NumberFields, ShowTwoDecimalsAtMostAndTakeBackWhatIsNoNumber) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{12.5f, "12.5"}, {3, "3"}, {0, "0"}, {-0.25f, "-0.25"}, {100, "100"}, {1.005f, "1"}};
    for (const auto& c : cases) EXPECT_EQ(CEditFloat::Format(c.value), c.text) << c.value;

    const win::OwnedWindow edit(
        CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 80, 20, nullptr, nullptr, win::ThisModule(), nullptr));
    CEditFloat field;
    ASSERT_TRUE(field.Attach(edit.Get()));
    field.SetValue(12.5f);
    EXPECT_EQ(win::WindowText(edit.Get()), "12.5");
    SetWindowTextA(edit.Get(), "13.75");
    EXPECT_FLOAT_EQ(field.GetValue(), 13.75f);
    SetWindowTextA(edit.Get(), "13.75x");
    EXPECT_FLOAT_EQ(field.GetValue(), 13.75f);
    EXPECT_EQ(win::WindowText(edit.Get()), "13.75");

    // A value set after a longer one shows from its first digit in a field too narrow for the longer one.
    const win::OwnedWindow narrow(CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 30, 20,
                                                  nullptr, nullptr, win::ThisModule(), nullptr));
    CEditFloat scrolled;
    ASSERT_TRUE(scrolled.Attach(narrow.Get()));
    scrolled.SetValue(123456.75f);
    scrolled.SetValue(53.98f);
    const LRESULT first = SendMessageA(narrow.Get(), EM_POSFROMCHAR, 0, 0);
    EXPECT_GE(static_cast<short>(LOWORD(first)), 0) << "the first digit is scrolled out of sight";
    scrolled.Detach();

    CEditInteger integer;
    field.Detach();
    ASSERT_TRUE(integer.Attach(edit.Get()));
    integer.SetValue(-7);
    SetWindowTextA(edit.Get(), "12a");
    EXPECT_EQ(integer.GetValue(), -7);
    EXPECT_EQ(win::WindowText(edit.Get()), "-7");
}

TEST(KeyFrameMarker, PlacesMarksAcrossTheStripAndAOneFrameRangeAtTwo) {
    EXPECT_EQ(CKeyFrameMarker::MarkX(99, 0, 99, 104), 102);
    EXPECT_EQ(CKeyFrameMarker::MarkX(0, 0, 99, 104), 2);
    EXPECT_EQ(CKeyFrameMarker::MarkX(50, 0, 100, 204), 102);
    EXPECT_EQ(CKeyFrameMarker::MarkX(0, 0, 0, 104), 2);
}

struct Tracker : CSelectionTracker {
    Tracker() : CSelectionTracker(true) {}
};

TEST(SelectionTracker, KeepsAForcedAspectWhileSizing) {
    Tracker tracker;
    tracker.SetRect({100, 100, 198, 148});  // 100 x 50 with the tracker's pixel around it
    EXPECT_FLOAT_EQ(tracker.aspectRatio_, 2.0f);
    const RECT inside = tracker.GetRect();
    EXPECT_EQ(inside.left, 100);
    EXPECT_EQ(inside.right, 198);

    tracker.keepAspect_ = true;
    tracker.gutter_ = 10;
    const struct {
        int handle;
        RECT dragged;
        RECT kept;
    } cases[] = {
        // Wider by more than taller: the height follows, at the bottom for a bottom corner.
        {kit::RectTracker::kBottomRight, {99, 99, 239, 160}, {99, 99, 239, 164}},
        // Taller by more: the width follows the height, at the left for a left corner.
        {kit::RectTracker::kTopLeft, {90, 40, 199, 149}, {-29, 40, 199, 149}},
        {kit::RectTracker::kBottom, {99, 99, 199, 129}, {99, 99, 169, 129}},
        {kit::RectTracker::kRight, {99, 99, 309, 149}, {99, 99, 309, 199}},
        {kit::RectTracker::kRight, {99, 99, 101, 149}, {99, 99, 101, 105}},  // never below six pixels
        {kit::RectTracker::kMiddle, {10, 10, 110, 60}, {10, 10, 110, 60}},
    };
    for (const auto& c : cases) {
        RECT rect = c.dragged;
        tracker.AdjustRect(c.handle, rect);
        EXPECT_TRUE(EqualRect(&rect, &c.kept)) << "handle " << c.handle << ": " << rect.left << ","
                                               << rect.top << "," << rect.right << "," << rect.bottom;
    }

    // Without an aspect the side handles size one way only.
    tracker.keepAspect_ = false;
    RECT rect{99, 99, 250, 300};
    tracker.AdjustRect(kit::RectTracker::kBottom, rect);
    EXPECT_EQ(rect.right, 199);
    tracker.SetHandleMask(0);
    EXPECT_EQ(tracker.HitTest({96, 96}), kit::RectTracker::kMiddle)
        << "no handle of a secondary selection hits";
}

}  // namespace
}  // namespace glyphfx
