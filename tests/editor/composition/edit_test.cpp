/*
 * Runs timeline editing operations on small scenes built by the fixture and checks the resulting
 * item times, rows, selection, effect inputs, volume graphs and undo menu. Scenes are made with
 * helpers such as Movie, which gives a video item linked through Partner to a sound item, and
 * Clip, Sound, Effect and Transition, which give single items. An edit is then called directly and
 * read back through the item pointers or the global lists VideoItems and AudioItems. Editor modes
 * are globals too, so tests that change one hold it in a ScopedValue, which puts the old value
 * back at the end of its scope.
 */
#include "callback/texts/common.h"
#include "callback/texts/timeline.h"
#include "editor/bins/bin_contents.h"
#include "editor/composition/edit_operations.h"
#include "editor/composition/fades.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/source_picking.h"
#include "editor/model/undo.h"
#include "editor/resources/commands.h"
#include "editor/ui/edit_modes.h"
#include "libs/media/scope_exit.h"
#include "tests/editor/composition/scene.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

using Edits = Scene;

// Takes the undo menu as plain strings, so that two snapshots can be compared to show that a
// command left no step behind.
std::vector<std::string> UndoTexts() {
    std::vector<std::string> texts;
    for (const UndoMenuEntry& entry : UndoMenuEntries()) texts.push_back(entry.text);
    return texts;
}

// Times are written as start on the timeline, then In and Out in the source, in ms. A frame here
// lasts 40 ms and Out lies 10 ms before the next frame, so a single frame at In 400 has Out 430. A
// delta of 130 is cut to three frames: 3990 + 120 = 4110. A trim moves one edge, while a slip
// moves In and Out together and leaves the start alone.
TEST_F(Edits, TrimsAreLimitedBeforeTheyAreApplied) {
    const struct {
        const char* what;
        ItemTimes before;
        Edge edge;
        int deltaMs;
        bool slip;
        ItemTimes after;
    } cases[] = {
        {"out edge", {2000, 0, 3990}, Edge::Out, -1000, false, {2000, 0, 2990}},
        {"to whole frames", {2000, 0, 3990}, Edge::Out, 130, false, {2000, 0, 4110}},
        {"one frame is left", {2000, 400, 3990}, Edge::Out, -9000, false, {2000, 400, 430}},
        {"end of the source", {2000, 0, 3990}, Edge::Out, 9000, false, {2000, 0, 9990}},
        {"in edge", {2000, 0, 3990}, Edge::In, 1000, false, {3000, 1000, 3990}},
        {"start of the source", {2000, 400, 3990}, Edge::In, -1000, false, {1600, 0, 3990}},
        {"time 0 slips no picture", {200, 2000, 3990}, Edge::In, -1000, false, {0, 1800, 3990}},
        {"in edge meets the out edge", {2000, 0, 3990}, Edge::In, 9000, false, {5960, 3960, 3990}},
        {"slip", {2000, 1000, 3990}, Edge::Out, 520, true, {2000, 1520, 4510}},
        {"slip to the source's start", {2000, 1000, 3990}, Edge::In, -5000, true, {2000, 0, 2990}},
        {"slip to the source's end", {2000, 1000, 3990}, Edge::Out, 9000, true, {2000, 7000, 9990}},
    };
    for (const auto& each : cases) {
        // Each case needs a fresh scene, or the clips of earlier cases would remain as neighbours.
        Reset();
        ItemStruct* clip = Movie(each.before.start, each.before.in, each.before.out);
        EXPECT_TRUE(TrimLinkedItem(clip, each.edge, each.deltaMs, {.slip = each.slip})) << each.what;
        EXPECT_EQ(Times(clip), each.after) << each.what;
        EXPECT_EQ(Times(clip->Partner), each.after) << each.what;
    }
}

// An effect has no source to slip through, so its In stays 0 and an in-edge trim changes Start and
// Out instead. Asking for -3000 from a start of 2000 stops at time 0, and the 2000 ms gained go to
// Out: 990 + 2000 = 2990.
TEST_F(Edits, EffectsTrimFromZeroAndDoNotSlip) {
    ItemStruct* effect = Effect(2000, 990, 1);
    EXPECT_FALSE(TrimItem(effect, Edge::Out, 400, {.slip = true}));
    EXPECT_TRUE(TrimItem(effect, Edge::In, -3000));
    EXPECT_EQ(Times(effect), (ItemTimes{0, 0, 2990}));
}

// At 30000/1001 a frame is about 33.37 ms, which FramesToMs rounds to 33. Adding 33 two hundred
// times would give 6600, but 200 frames are 6673 ms, so a trim has to work from frame positions
// and not sum rounded steps. The following clip likewise goes from frame 350 to frame 150, which
// is 5005 ms.
TEST_F(Edits, FrameByFrameTrimsDoNotDriftAtFractionalRates) {
    SetFrameRate(30000, 1001);
    ItemStruct* clip = Clip(FramesToMs(100), 0, FramesToMs(250) - 8);
    const ItemStruct* next = Clip(FramesToMs(350), 0, FramesToMs(30) - 8);
    for (int i = 0; i < 200; ++i) TrimItem(clip, Edge::In, FramesToMs(1), {.ripple = true});
    EXPECT_EQ(Times(clip), (ItemTimes{3337, 6673, 8334}));
    EXPECT_EQ(next->Start, 5005);
    EXPECT_EQ(next->Row, 0);
}

// The shorter source of the two halves sets the limit: with 5000 ms of sound, Out stops at 4990
// although the picture could go on to 9990.
TEST_F(Edits, APartnerLimitsAndBlocksATrim) {
    ItemStruct* clip = Movie(2000, 400, 3990);
    clip->Partner->MaterialLength = 5000;
    EXPECT_TRUE(TrimLinkedItem(clip, Edge::Out, 3000));
    EXPECT_EQ(clip->Out, 4990);

    // This sound ends right where the clip's own sound begins, so only the audio half would
    // overlap something. That is enough to refuse the linked trim and leave the picture where it
    // was.
    Sound(0, 0, 1990);
    EXPECT_FALSE(TrimLinkedItem(clip, Edge::In, -200, {.refuseOverlap = true}));
    EXPECT_EQ(clip->Start, 2000);

    // The clip's own In of 400 has room for 200 ms, but the partner's now has only 80. The call
    // must return false even though SingleItemEdit is on and only the clip was passed.
    clip->Partner->In = 80;
    const media::ScopedValue single(SingleItemEdit, true);
    EXPECT_FALSE(TrimItem(clip, Edge::In, -200));
}

// The out edge is asked for 5000 but the source has just 1000 left after 8990, so the next clip
// moves by 1000, from 11000 to 12000. Shifting by the requested amount would open a gap.
TEST_F(Edits, ARippleShiftsByWhatWasReallyTrimmed) {
    ItemStruct* clip = Movie(2000, 0, 8990);
    const ItemStruct* startsWithIt = Effect(2000, 990, 1);
    const ItemStruct* next = Movie(11'000, 0, 990);

    TrimLinkedItem(clip, Edge::Out, 5000, {.ripple = true});
    EXPECT_EQ(next->Start, 12'000);
    // With ripple an in-edge trim keeps the start at 2000 and closes the gap by pulling later
    // items back 3000. The effect that starts together with the clip is not later than it and must
    // stay.
    TrimLinkedItem(clip, Edge::In, 3000, {.ripple = true});
    for (const ItemStruct* half : {clip, clip->Partner}) {
        EXPECT_EQ(Times(half), (ItemTimes{2000, 3000, 9990}));
        EXPECT_EQ(half->Row, 0);
    }
    EXPECT_EQ(next->Start, 9000);
    EXPECT_EQ(Times(next->Partner), Times(next));
    EXPECT_EQ(next->Row + next->Partner->Row, 0);
    EXPECT_EQ(startsWithIt->Start, 2000);
}

// Lengthening the transition by 400 pulls the second clip back to 2600, and shortening it by 800
// lets that clip go to 3400. The transition takes the second clip's start each time and keeps
// ending with the first clip, so either edge changes the size of the overlap.
TEST_F(Edits, ARippledTransitionStaysOnTheOverlapOfItsInputs) {
    const ItemStruct* first = Clip(0, 0, 3990, 0);
    ItemStruct* transition = Transition(3000, 990, 1);
    const ItemStruct* second = Clip(3000, 0, 3990, 2);
    for (const auto& [edge, deltaMs, startMs] : {std::tuple(Edge::Out, 400, 2600), {Edge::In, 800, 3400}}) {
        TrimItem(transition, edge, deltaMs, {.ripple = true});
        EXPECT_EQ(second->Start, startMs);
        EXPECT_EQ(transition->Start, startMs);
        EXPECT_EQ(transition->End(), first->End());
    }
}

// The earlier Out and the later Start and In move by one shared amount, so the outer ends of the
// pair stay put. After the first roll the later In is 1400, which limits a request of -2000 to
// -1400: the cut goes from 3000 to 1600.
TEST_F(Edits, RollingMovesOnlyTheEditPointAndStopsAtEitherSource) {
    ItemStruct* earlier = Movie(0, 0, 1990);
    ItemStruct* later = Movie(2000, 400, 2390);
    EXPECT_TRUE(RollEdit(earlier, later, 1000));
    EXPECT_EQ(Times(later->Partner), (ItemTimes{3000, 1400, 2390}));
    EXPECT_TRUE(RollEdit(earlier, later, -2000));
    EXPECT_EQ(Times(earlier), (ItemTimes{0, 0, 1590}));
    EXPECT_EQ(Times(later), (ItemTimes{1600, 0, 2390}));
    EXPECT_EQ(ItemListHighestRow(VideoItems) + ItemListHighestRow(AudioItems), 0);
}

// Both halves move, but the ripple must be applied once: going from 3000 to 2400 brings the
// following pair from 4000 to 3400, not to 2800.
TEST_F(Edits, ALinkedMoveRipplesOnce) {
    const ItemStruct* before = Movie(1000, 0, 990);
    ItemStruct* clip = Movie(3000, 0, 990);
    const ItemStruct* after = Movie(4000, 0, 990);
    const auto starts = [&] {
        EXPECT_EQ(ItemListHighestRow(AudioItems), 0);
        return std::vector{before->Partner->Start, clip->Start, clip->Partner->Start, after->Partner->Start};
    };
    EXPECT_TRUE(MoveLinkedItem(clip, 2400, true, true));
    EXPECT_EQ(starts(), (std::vector{1000, 2400, 2400, 3400}));
    // With false as the third argument the position is where the clip ends, so 3000 puts its start
    // at 2000. The ripple then carries the items before it by the same -400, while the ones after
    // stay. Repeating the call changes nothing and returns false.
    EXPECT_TRUE(MoveLinkedItem(clip, 3000, false, true));
    EXPECT_EQ(starts(), (std::vector{600, 2000, 2000, 3400}));
    EXPECT_FALSE(MoveLinkedItem(clip, 3000, false, true));
}

// A shift of -4000 from 1000 is held at 0, where the clip meets one that did not move. The shifted
// item gives way and drops to row 1.
TEST_F(Edits, ARippleSinksWhatItRunsIntoOthersAndStopsAtZero) {
    const ItemStruct* still = Clip(0, 0, 990);
    const ItemStruct* shifted = Clip(1000, 0, 990);
    RippleShiftAfter(1000, -4000);
    EXPECT_EQ(std::tuple(still->Row, shifted->Row, shifted->Start), std::tuple(0, 1, 0));
}

// The moved clip takes row 0 and pushes down what it overlaps, which pushes down what that
// overlaps in turn. The item at 2000 is clear of the moved clip, yet goes to row 2 because the
// first one hit lands on it. The one at 5000 touches neither and keeps its row.
TEST_F(Edits, RestackingPushesTheWholeChain) {
    ItemStruct* moved = Clip(9000, 0, 990);
    const ItemStruct* hit = Clip(0, 0, 2990);
    const ItemStruct* underHit = Clip(2000, 0, 1990, 1);
    const ItemStruct* aside = Clip(5000, 0, 990, 1);
    MoveItem(moved, 400, true, false);
    EXPECT_EQ((std::vector{moved->Row, hit->Row, underHit->Row, aside->Row}), (std::vector{0, 1, 2, 1}));
    EXPECT_EQ(FindCollidingItem(nullptr, -1, 0, 9000, VideoItems), moved);
    // The end of the range is exclusive, so an item that starts exactly at 400 does not collide
    // with 0 to 400.
    EXPECT_EQ(FindCollidingItem(nullptr, 0, 0, 400, VideoItems), nullptr);
}

TEST_F(Edits, RowsAreAddedAndCompactedWhereThereIsRoom) {
    ItemStruct* top = Clip(0, 0, 990, 0);
    ItemStruct* middle = Clip(0, 0, 990, 1);
    const ItemStruct* low = Clip(2000, 0, 990, 2);
    const auto rows = [&] { return std::vector{top->Row, middle->Row, low->Row}; };
    AddRow(middle);
    EXPECT_EQ(rows(), (std::vector{0, 2, 3}));
    // The middle clip shares the top one's time span and can rise no higher than row 1. The low
    // one, at 2000, has nothing above it and reaches row 0 on the third call.
    CompactRow(top);
    CompactRow(top);
    EXPECT_EQ(rows(), (std::vector{0, 1, 1}));
    CompactRow(top);
    EXPECT_EQ(rows(), (std::vector{0, 1, 0}));

    // Once nothing can move, the command adds no step that an undo would spend on nothing.
    const auto history = UndoTexts();
    // Cleared here because the edits above may have set it, so the check below concerns the last
    // call alone.
    ProjectModified = false;
    CompactRow(top);
    EXPECT_EQ(rows(), (std::vector{0, 1, 0}));
    EXPECT_EQ(UndoTexts(), history);
    EXPECT_FALSE(ProjectModified);
}

// Alt and the right button on a bin item that cannot be made: the scene's transition has no module, and
// a clip whose file gives no pictures has none either.
TEST_F(Edits, AQuickAddThatCannotBeMadeMovesNothing) {
    const struct {
        const char* what;
        bool transition;
        bool filmStyle;
    } cases[] = {
        {"a transition that pulls the later clip back", true, false},
        {"a transition that lengthens both clips", true, true},
        {"a clip inserted in ripple mode", false, false},
    };
    const media::ScopedValue atEnd(AddTansAtEnd, 1);
    const media::ScopedValue ripple(RippleMode, true);
    for (const auto& each : cases) {
        Reset();
        ItemStruct* earlier = Movie(0, 2000, 5990);
        ItemStruct* later = Movie(4000, 2000, 5990);
        ItemStruct* binItem = IntoBin(each.transition ? Transition(0, 990, 0) : Clip(0, 0, 990));
        SelectItem(VideoItems, earlier);
        const media::ScopedValue filmStyle(AddTransFilmStyle, each.filmStyle);
        // Declared after the bin item whose source it changes, it restores the value at the end of
        // the pass, before the next Reset.
        const media::ScopedValue noPictures(binItem->Source->Open[CurrentQuality], !each.transition);
        // Taken once the scene is complete, so that building it cannot count as a change.
        const auto history = UndoTexts();
        const test::Messages messages;
        QuickAddFromBin(binItem);

        EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1) << each.what;
        EXPECT_EQ(VideoItems.size() + AudioItems.size(), 4) << each.what;
        EXPECT_EQ(UndoTexts(), history) << each.what;
        for (const ItemStruct* clip : {earlier, later}) {
            // The cast gives both entries of the braced list the same type, without which the loop
            // would not compile.
            for (const ItemStruct* half : {clip, static_cast<const ItemStruct*>(clip->Partner)}) {
                EXPECT_EQ(Times(half), (ItemTimes{clip == earlier ? 0 : 4000, 2000, 5990})) << each.what;
                EXPECT_EQ(half->Row, 0) << each.what;
            }
        }
    }
}

// The split position is in source time: 1400 is 1000 past the In of 400, so the second half starts
// at 2000 + 1000 = 3000. The first half ends at 1390, one frame before it.
TEST_F(Edits, SplittingGivesTwoLinkedPairs) {
    ItemStruct* clip = Movie(2000, 400, 3990);
    const ItemStruct* second = SplitItem(clip, 1400, true);
    ASSERT_TRUE(second && second->Partner);
    EXPECT_EQ(Times(clip), (ItemTimes{2000, 400, 1390}));
    EXPECT_EQ(Times(second), (ItemTimes{3000, 1400, 3990}));
    EXPECT_EQ(Times(clip->Partner), Times(clip));
    EXPECT_EQ(Times(second->Partner), Times(second));
    EXPECT_EQ(ItemListHighestRow(VideoItems) + ItemListHighestRow(AudioItems), 0);

    const test::Messages messages;
    // A split must fall strictly inside the clip. 400 is its In, and 1400 is now just past its
    // Out, so either would leave an empty half.
    EXPECT_EQ(SplitItem(clip, 400, true), nullptr);
    EXPECT_EQ(SplitItem(clip, 1400, true), nullptr);
    EXPECT_EQ(messages.Count(Text::CannotSplitOutside), 2);
    EXPECT_EQ(VideoItems.size(), 2);
}

TEST_F(Edits, ClicksSelect) {
    ItemStruct* a = Movie(0, 0, 990);
    ItemStruct* b = Movie(1000, 0, 990);
    ItemStruct* c = Clip(3000, 0, 990, 1);
    const auto selected = [&] {
        return std::vector{a->Selected, a->Partner->Selected, b->Selected, c->Selected};
    };
    SelectItem(VideoItems, a);
    EXPECT_EQ(selected(), (std::vector{true, true, false, false}));
    // Shift extends the selection from the clip chosen before to the one clicked, taking in b
    // between them.
    SelectItem(VideoItems, c, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector{true, true, true, true}));
    SelectItem(VideoItems, c, MK_CONTROL);
    EXPECT_EQ(CurrentItem, nullptr);

    // a and b are now the two sides of an edit, which a click on either keeps, except in ripple mode.
    SelectItem(VideoItems, b);
    EXPECT_EQ(selected(), (std::vector{true, true, true, false}));
    const media::ScopedValue ripple(RippleMode, true);
    SelectItem(VideoItems, b);
    EXPECT_EQ(selected(), (std::vector{false, false, true, false}));
    EXPECT_EQ(SelectedItems.size(), 2);

    ClearSelection();
    // The corners are given end first and lower row first, so they have to be put in order. Items
    // partly covered count: b runs to 1990 and c starts at 3000, while a ends before 1500.
    RubberBandSelect(VideoItems, 3500, 1500, 1, 0);
    EXPECT_EQ(selected(), (std::vector{false, false, true, true}));
}

TEST_F(Edits, PickingTogglesInputsAndRefusesACycle) {
    ItemStruct* clip = Clip(0, 0, 990);
    ItemStruct* lower = Effect(0, 990, 1);
    ItemStruct* middle = Effect(0, 990, 2);
    ItemStruct* upper = Transition(0, 990, 3);
    // Starts a pick and completes it with a click on the input. PickSource returns true and ends
    // the picking even when the link itself is refused.
    const auto pick = [](ItemStruct* effect, int command, ItemStruct* input) {
        RunInputCommand(effect, command);
        EXPECT_TRUE(PickSource(input, false));
        EXPECT_FALSE(IsPickingSource());
    };
    pick(middle, IDM_PICK_SOURCE, lower);
    pick(upper, IDM_PICK_INPUT, middle);
    {
        const test::Messages messages;
        // Upper already takes middle, which takes lower, so feeding upper into lower would close a
        // loop. The link must be left out, with one message.
        pick(lower, IDM_PICK_SOURCE, upper);
        EXPECT_EQ(messages.Count(Text::CircularReference), 1);
        EXPECT_TRUE(lower->InputsA.empty());
    }
    pick(upper, IDM_PICK_INPUT, clip);
    // Picking the clip for the other side moves it there, leaving middle alone in InputsA. After
    // the swap the clip is in InputsA, so picking it again as input removes it and its back link
    // in AppliedEffects.
    pick(upper, IDM_PICK_OUTPUT, clip);
    EXPECT_EQ(std::tuple(upper->InputsA.size(), upper->InputsB[0]), std::tuple(1, clip));
    RunInputCommand(upper, IDM_PICK_SWAP);
    pick(upper, IDM_PICK_INPUT, clip);
    EXPECT_TRUE(upper->InputsA.empty() && clip->AppliedEffects.empty());
    EXPECT_EQ(upper->InputsB[0], middle);
}

TEST_F(Edits, ACrossfadeRampsBothChannelsOverTheOverlap) {
    // Without tracks the preview after a fade opens no playlist.
    const media::ScopedValue noVideo(VideoOn[CurrentQuality], 0);
    const media::ScopedValue noAudio(AudioOn[CurrentQuality], 0);
    ItemStruct* earlier = Sound(0, 1000, 4990);
    ItemStruct* later = Sound(3000, 2000, 5990, 1);
    SetGraphValue(later->Graphs[0], 2500, 50, false, true);
    SetGraphValue(later->Graphs[0], 3000, 100, false, true);
    // An item cannot be faded with itself, nor with one that starts only as the first ends.
    EXPECT_FALSE(AudioCrossfade(later, later));
    EXPECT_FALSE(AudioCrossfade(earlier, Sound(4000, 0, 990)));
    EXPECT_TRUE(AudioCrossfade(later, earlier));

    // Graph points are in source time. The items overlap from 3000 to 4000 on the timeline, which
    // is 4000 to 5000 in the earlier source and 2000 to 3000 in the later. The fade in rises to
    // the 100 already set at 3000 and drops the point at 2500 inside the ramp. The items were
    // passed later first, so their order in time decides which one fades out.
    EXPECT_EQ(earlier->Graphs[1], (Graph{{0, 204}, {4000, 204}, {5000, 0}, {kSourceMs, 204}}));
    EXPECT_EQ(later->Graphs[0], (Graph{{0, 204}, {2000, 0}, {3000, 100}, {kSourceMs, 204}}));
    EXPECT_FALSE(later->GraphFlag[1]);
    UndoToLevel(0);
    // Undoing takes the ramp out of the other channel too, leaving its two end points.
    EXPECT_EQ(later->Graphs[1].size(), 2u);
}

}  // namespace
}  // namespace corvel
