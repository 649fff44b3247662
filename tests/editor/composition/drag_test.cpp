/*
 * Drives drags without a window: a test builds a TrimDrag or MoveDrag on an item, gives Step the
 * times and rows that a pointer would, and calls Finish before it judges the result. Drops are
 * planned by PlanDrop alone, from a load and what already lies on the timeline. Times are in
 * milliseconds, and an out point lies 10 before the end, so an item at 2000 with in 0 and out 3990
 * ends at 6000.
 */
#include "editor/composition/drop_plan.h"
#include "editor/composition/item_drag.h"
#include "editor/composition/item_selection.h"
#include "editor/model/markers.h"
#include "editor/model/undo.h"
#include "tests/editor/composition/scene.h"

namespace corvel {
namespace {

using Drags = Scene;

// With avoidOverlaps a drag stops short of other items or stays out of their place. Without it,
// the default, the item in the way goes down a row.
constexpr DragKeys kAvoid{.avoidOverlaps = true};
constexpr DragKeys kDisplace{};
constexpr DragKeys kRipple{.ripple = true, .avoidOverlaps = true};

TEST_F(Drags, ARippleTrimIsOneUndoStep) {
    ItemStruct* clip = Movie(2000, 0, 3990);
    const ItemStruct* next = Movie(6000, 0, 990);
    TrimDrag drag(clip, Edge::Out);
    // Each step counts from where the drag began, not from the step before: the last one brings
    // the end from 6000 to 5000, and the next clip moves by the same 1000.
    for (const int timeMs : {6400, 5600, 5000}) EXPECT_TRUE(drag.Step(timeMs, kRipple));
    drag.Finish();
    EXPECT_EQ(std::tuple(clip->Out, clip->Partner->Out, next->Start, next->Row),
              std::tuple(2990, 2990, 5000, 0));
    UndoToLevel(0);
    EXPECT_EQ(std::tuple(clip->Out, clip->Partner->Out, next->Partner->Start), std::tuple(3990, 3990, 6000));
}

TEST_F(Drags, ATrimStopsAtItsNeighboursOrPushesThemDown) {
    Sound(0, 0, 990);
    ItemStruct* clip = Movie(2000, 2000, 3990);
    const ItemStruct* next = Clip(5000, 0, 990);
    TrimDrag in(clip, Edge::In);
    // The linked sound meets the one that ends at 1000, and holds the picture back with it. Start
    // and in point both move by 1000, and Step returns false because 200 was not reached.
    EXPECT_FALSE(in.Step(200, kAvoid));
    in.Finish();
    EXPECT_EQ(Times(clip), (ItemTimes{1000, 1000, 3990}));

    TrimDrag out(clip, Edge::Out);
    EXPECT_FALSE(out.Step(5520, kAvoid));
    EXPECT_EQ(out.EdgeMs(), 5000);
    EXPECT_TRUE(out.Step(5520, kDisplace));
    // Steps leave the item in the way on its row; it is pushed down in Finish.
    EXPECT_EQ(next->Row, 0);
    out.Finish();
    EXPECT_EQ(std::tuple(clip->Row, next->Row), std::tuple(0, 1));
}

TEST_F(Drags, TrimmingOneSideOfASelectedEditRollsIt) {
    ItemStruct* earlier = Movie(0, 0, 1990);
    ItemStruct* later = Movie(2000, 0, 1990);
    SelectItem(VideoItems, earlier);
    SelectItem(VideoItems, later, MK_CONTROL);
    // The drag begins on the sound, yet the pictures roll too. The cut goes from 2000 to 2400, so
    // the later clip starts 400 later and 400 further into its source, and its out point stays.
    TrimDrag drag(earlier->Partner, Edge::Out);
    drag.Step(2400, kAvoid);
    drag.Finish();
    EXPECT_EQ(earlier->Out, 2390);
    EXPECT_EQ(Times(later), (ItemTimes{2400, 400, 1990}));
    EXPECT_EQ(VideoItems.size() + AudioItems.size(), 4);
}

// Only two items that meet are the sides of an edit: a trim of one leaves the other be, and a click on one
// selects it alone.
TEST_F(Drags, TwoSelectedItemsApartAreNoEdit) {
    ItemStruct* earlier = Movie(0, 0, 1990);
    const ItemStruct* distant = Movie(10'000, 0, 1990);
    SelectItem(VideoItems, earlier);
    SelectItem(AudioItems, distant->Partner, MK_CONTROL);
    TrimDrag drag(earlier, Edge::Out);
    drag.Step(2400, kAvoid);
    drag.Finish();
    EXPECT_EQ(Times(earlier->Partner), (ItemTimes{0, 0, 2390}));
    EXPECT_EQ(Times(distant), (ItemTimes{10'000, 0, 1990}));
    EXPECT_EQ(Times(distant->Partner), Times(distant));

    SelectItem(VideoItems, earlier);
    // The two selected items are the clip and its own sound.
    EXPECT_EQ(std::tuple(earlier->Selected, distant->Selected, SelectedItems.size()),
              std::tuple(true, false, 2));
}

TEST_F(Drags, MovesSnapAndAvoid) {
    // toMs is the start asked for, and byStart tells which end of the clip snaps. Asked for 1880,
    // the clip of 1000 would end at 2880; that end snaps to the obstacle's start at 3000, which
    // puts the clip at 2000. Where the place is taken and overlaps are avoided, the clip stays at
    // 9000.
    const struct {
        const char* what;
        bool byStart;
        int toMs;
        DragKeys keys;
        int startMs;
        int obstacleRow;
    } cases[] = {
        {"free", true, 6520, kAvoid, 6520, 0},
        {"start to an end", true, 4160, kAvoid, 4000, 0},
        {"the second strength is weaker", true, 4160, {.secondSnap = true, .avoidOverlaps = true}, 4160, 0},
        {"end to a start", false, 1880, kAvoid, 2000, 0},
        {"to a marker", true, 7080, kAvoid, 7000, 0},
        {"not before 0", true, -800, kAvoid, 0, 0},
        {"a taken place", true, 3400, kAvoid, 9000, 0},
        {"a taken place, displacing", true, 3400, kDisplace, 3400, 1},
    };
    for (const auto& each : cases) {
        Reset();
        const ItemStruct* obstacle = Clip(3000, 0, 990);
        AddMarker(Markers, 7000, "");
        ItemStruct* clip = Movie(9000, 0, 990);
        MoveDrag drag(clip, each.byStart, false);
        drag.Step(each.toMs, 0, each.keys);
        drag.Finish();
        EXPECT_EQ(std::tuple(clip->Start, clip->Partner->Start, obstacle->Row),
                  std::tuple(each.startMs, each.startMs, each.obstacleRow))
            << each.what;
    }
}

TEST_F(Drags, APartnerDodgesToAFreeRowAndComesBack) {
    Sound(3000, 0, 990);
    ItemStruct* clip = Movie(0, 0, 990);
    MoveDrag drag(clip, true, false);
    drag.Step(3400, 2, kAvoid);
    // The sound would overlap the one at 3000 to 4000 on row 0, so it takes row 1 while the
    // picture goes to row 2 as asked.
    EXPECT_EQ(std::tuple(clip->Row, clip->Partner->Row), std::tuple(2, 1));
    drag.Step(6000, 2, kAvoid);
    drag.Finish();
    EXPECT_EQ(clip->Partner->Row, 0);
}

TEST_F(Drags, ARippleMoveTakesOneSideAlong) {
    for (const bool byStart : {true, false}) {
        Reset();
        const ItemStruct* before = Movie(2000, 0, 990);
        ItemStruct* clip = Movie(3000, 0, 990);
        const ItemStruct* after = Movie(4000, 0, 990);
        MoveDrag drag(clip, byStart, false);
        // Held by its start, the clip takes what follows along; held by its end, what comes
        // before. The second step asks for 800 from the beginning, so a total of 1200 would mean
        // that the steps had been added up.
        for (const int stepMs : {400, 800}) drag.Step(3000 + (byStart ? stepMs : -stepMs), 0, kRipple);
        drag.Finish();
        const auto expected = byStart ? std::tuple(2000, 3800, 4800) : std::tuple(1200, 2200, 4000);
        EXPECT_EQ(std::tuple(before->Start, clip->Partner->Start, after->Partner->Start), expected);
        EXPECT_EQ(ItemListHighestRow(VideoItems) + ItemListHighestRow(AudioItems), 0);
    }
}

TEST_F(Drags, AShiftDragLeavesOneLinkedCopy) {
    ItemStruct* clip = Movie(1000, 0, 990);
    MoveDrag drag(clip, true, false);
    // A step to where the clip already is changes nothing.
    EXPECT_FALSE(drag.Step(1000, 0, {.shift = true}));
    for (const int startMs : {3000, 5000}) drag.Step(startMs, 0, {.shift = true, .avoidOverlaps = true});
    drag.Finish();
    ASSERT_EQ(std::tuple(VideoItems.size(), AudioItems.size()), std::tuple(2, 2));
    const ItemStruct* copy = ItemListAtByStart(VideoItems, 0);
    // The dragged item itself travels to 5000, and the copy takes the place it left. The copy's
    // partner must be the copied sound, not the one that went along.
    EXPECT_EQ(std::tuple(copy->Start, copy->Row, clip->Start), std::tuple(1000, 0, 5000));
    EXPECT_EQ(copy->Partner, ItemListAtByStart(AudioItems, 0));
}

TEST_F(Drags, ARowDragInRippleModePullsTheStack) {
    const ItemStruct* above = Clip(0, 0, 990, 0);
    ItemStruct* clip = Clip(0, 0, 990, 1);
    // The last argument keeps the move to rows: the 4000 asked for below is ignored. The clip goes
    // down two rows, from 1 to 3, and the one above follows by two, from 0 to 2.
    MoveDrag drag(clip, true, true);
    drag.Step(4000, 3, kRipple);
    drag.Finish();
    EXPECT_EQ(std::tuple(clip->Start, clip->Row, above->Row), std::tuple(0, 3, 2));
}

TEST_F(Drags, DropsAreFittedToWhatIsThere) {
    Clip(0, 0, 1990, 0);
    Clip(6000, 0, 3990, 0);
    Clip(9000, 0, 3990, 2);
    Sound(0, 0, 2990, 0);
    // The loads lie at 50'000, clear of the places under test.
    const DropLoad movie({Movie(50'000, 0, 9990)});
    const DropLoad effect({Effect(50'000, 990, 1)});
    const struct {
        const char* what;
        const DropLoad& load;
        SourceKind kind;
        int timeMs;
        int row;
        DragKeys keys;
        std::optional<DropPlace> place;
    } cases[] = {
        {"into the gap, sound a row down", movie, SourceKind::Media, 2120, 0, kAvoid,
         DropPlace{2000, 4000, 0, 1}},
        {"onto a clip", movie, SourceKind::Media, 1000, 0, kAvoid, std::nullopt},
        {"onto a clip, displacing", movie, SourceKind::Media, 1000, 0, kDisplace,
         DropPlace{1000, 10'000, 0, 0}},
        {"an effect under a clip", effect, SourceKind::Effect, 7000, 1, kAvoid, DropPlace{6000, 4000, 1, 1}},
        {"an effect under nothing", effect, SourceKind::Effect, 4000, 1, kAvoid, DropPlace{4000, 1000, 1, 1}},
        {"a transition between clips", effect, SourceKind::Transition, 9520, 1, kAvoid,
         DropPlace{9000, 1000, 1, 1}},
    };
    // A place is start, length, row and sound row. The gap from 2000 to 6000 cuts the movie from
    // 10'000 to 4000, and the sound that lasts until 3000 sends the movie's own to row 1. The
    // transition takes the time that the clips on rows 0 and 2 share, 9000 to 10'000.
    for (const auto& each : cases) {
        EXPECT_TRUE(PlanDrop(each.load, each.kind, true, each.timeMs, each.row, each.keys) == each.place)
            << each.what;
    }
}

}  // namespace
}  // namespace corvel
