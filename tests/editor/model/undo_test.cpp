/*
 * Makes edits on the model without a window and checks that undo, redo and the clipboard bring
 * back exactly what was there. DescribeProject turns the project into text, so that states before
 * and after can be compared, and LinksAreSound checks the pointers between items. Edits record the
 * old state before they change anything, which the helpers here must also do. UndoLevel, the item
 * lists and the clipboard are global and shared by all these steps.
 */
#include "editor/model/undo.h"

#include <random>
#include <utility>

#include "editor/model/clipboard.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

using Texts = std::vector<std::string>;

// Everything that an edit may change, with items named by their addresses.
std::string DescribeProject() {
    // Because items are written as addresses, a matching text means that undo brought back the
    // same objects in the same order, and not just equal copies. Speed, MaterialLength and names
    // are not part of it and need checks of their own.
    std::string text;
    const auto describeList = [&](const ItemList& list) {
        // Prints the address without following it, so a stale link shows up as a difference here
        // instead of being read.
        for (const void* item : list) text += media::Format("%p ", item);
        text += "| ";
    };
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        for (const ItemStruct* item : *list) {
            text +=
                media::Format("\n%p at %d (%d-%d) row %d with %p ", static_cast<const void*>(item),
                              item->Start, item->In, item->Out, item->Row, static_cast<void*>(item->Partner));
            for (const ItemList* links : {&item->InputsA, &item->InputsB, &item->AppliedEffects})
                describeList(*links);
            for (const GraphNode& node : item->Graphs[0])
                text += media::Format("%d=%d ", node.Position, node.Value);
        }
    }
    // Sources list the items made from them, and undo has to restore those lists along with the
    // composition.
    for (const SourceStruct* source : Library) describeList(source->Items);
    return text;
}

// Links are mutual, and lead only to items on the composition.
bool LinksAreSound() {
    for (const ItemStruct* item : VideoItems) {
        // Membership is tested before the partner is read, since a dangling pointer may be
        // compared but not followed. The same order is kept for effects and inputs below.
        if (item->Partner && (!ItemListContains(item->Partner, AudioItems) || item->Partner->Partner != item))
            return false;
        for (const ItemStruct* effect : item->AppliedEffects) {
            if (!ItemListContains(effect, VideoItems)) return false;
            // An effect may hold the item on either side: a transition has one clip among InputsA
            // and the other among InputsB.
            if (!ItemListContains(item, effect->InputsA) && !ItemListContains(item, effect->InputsB))
                return false;
        }
        for (const ItemList* inputs : {&item->InputsA, &item->InputsB}) {
            for (const ItemStruct* input : *inputs) {
                if (!ItemListContains(input, VideoItems) || !ItemListContains(item, input->AppliedEffects))
                    return false;
            }
        }
    }
    return true;
}

// The shortcut's command less kFirstUndoId is the menu position that UndoToLevel takes. Asking
// anew at each call matters, because the entry that Ctrl+Z stands for moves down the menu once
// there is something to redo.
void Undo() {
    UndoToLevel(UndoShortcutId() - kFirstUndoId);
}
void Redo() {
    UndoToLevel(RedoShortcutId() - kFirstUndoId);
}

// An empty history still gives one entry, "Nothing To Undo", so the size of this list is not the
// number of records.
Texts Menu() {
    Texts texts;
    for (const UndoMenuEntry& entry : UndoMenuEntries()) texts.push_back(entry.text);
    return texts;
}

// The record must come first, as it has to hold the old start. The indexes are stale once Start
// has changed, so they are dropped before RestackRows looks for a free row.
void MoveTo(ItemStruct* item, int startMs) {
    PushMoveUndo(item, item);
    item->Start = startMs;
    InvalidateItemIndexes(item);
    hooks::RestackRows(item, CompositionListOf(item));
}

// Makes random edits from a fixed seed, so that the draws are the same in each run and a failing
// round can be repeated.
class RandomEdits : public ModelTest {
protected:
    // Gives 0 to limit - 1; limit must be above zero.
    int Below(int limit) { return static_cast<int>(random() % limit); }
    // Whole frames of 40 ms, from 0 to 7960 ms, so no edit starts between two frames.
    int AnyTime() { return Below(200) * 40; }

    // Takes a sound item about one time in three if there are any. VideoItems must not be empty,
    // which Edit makes sure of.
    ItemStruct* AnyItem() {
        const ItemList& list = Below(3) == 0 && !AudioItems.empty() ? AudioItems : VideoItems;
        return list[Below(list.size())];
    }

    void Duplicate(ItemStruct* item) {
        PushMoveUndo(nullptr, nullptr);
        ItemStruct* const copy = DuplicateItem(item, nullptr, false, true);
        // Each copy gets its free row before it joins the list. A copy without a partner gives a
        // null second entry, which is skipped.
        for (ItemStruct* each : {copy, copy->Partner}) {
            if (!each) continue;
            hooks::RestackRows(each, CompositionListOf(each));
            ItemListAdd(CompositionListOf(each), each);
        }
    }

    void Edit() {
        // An empty composition can only be added to. Above 25 video items the choice is between 8
        // and 9, cutting and deleting, which keeps the project small however long the test runs.
        const int choice = VideoItems.empty() ? 0 : VideoItems.size() > 25 ? 8 + Below(2) : Below(10);
        ItemStruct* const item = VideoItems.empty() ? nullptr : AnyItem();
        if (item) Select({item, AnyItem()});
        switch (choice) {
            case 0:
                // Rows are counted up and not reused here, so a new clip and its sound do not land
                // on earlier additions.
                AddItemFromSource(Library, clip,
                                  {.videoRow = nextRow++, .audioRow = nextRow++, .start = AnyTime()});
                break;
            case 1:
                AddItemFromSource(
                    Library, effect,
                    {.place = true, .videoRow = item->Row + 1, .start = item->Start, .out = 800});
                break;
            case 2:
                AddItemFromSource(
                    Library, transition,
                    {.place = true, .videoRow = item->Row + 1, .start = item->Start, .out = 400});
                break;
            case 3: MoveTo(item, AnyTime()); break;
            case 4: CopySelection(); break;
            case 5: PasteClipboard(AnyTime(), Below(4), Below(4), Below(2)); break;
            case 6: Duplicate(item); break;
            case 7:
                // SetGraphValue changes the graph in place, so the record has to be taken before
                // it.
                PushGraphUndo(item);
                SetGraphValue(item->Graphs[0], Below(2000), Below(256), false, true);
                break;
            case 8: CutSelection(Below(2)); break;
            default:
                // Deleting may ask a question. The answer is set for this one call, and the
                // messages are taken away afterwards so that they do not pile up.
                Answers = {kYesToAll};
                DeleteSelectedItems(Below(2));
                TakeMessages();
        }
        SeparateOverlaps();
    }

    // Adds and ripples may leave items over one another.
    static void SeparateOverlaps() {
        bool recorded = false;
        for (ItemList* list : {&VideoItems, &AudioItems}) {
            for (ItemStruct* item : *list) {
                if (!hooks::FindCollidingItem(item, *list)) continue;
                // One record covers the whole pass and is made just before the first item moves.
                // Without a collision there is none, which keeps the count of records true to the
                // changes.
                if (!std::exchange(recorded, true)) PushMoveUndo(nullptr, nullptr);
                hooks::RestackRows(item, *list);
            }
        }
    }

    std::mt19937 random{20};
    int nextRow = 0;
    SourceStruct* clip = AddAt(900, 0, 1000, OpenClip("a.clip"))->Source;
    SourceStruct* effect = OpenModule(SourceKind::Effect);
    SourceStruct* transition = OpenModule(SourceKind::Transition);
};

TEST_F(RandomEdits, AreUndoneAndRedoneExactly) {
    // Leaves room for 16 records. A round stops adding edits once it has 10, and an edit may bring
    // several, so none of those compared should fall out of the history.
    UndoLevel = 15;
    for (int round = 0; round < 250; ++round) {
        // The project as it was after each number of records.
        ClearUndo();
        std::vector<std::pair<size_t, std::string>> states{{0, DescribeProject()}};
        while (states.back().first < 10) {
            Edit();
            // An edit that records nothing, such as a copy, gets the same count as the state
            // before it. No undo is then made between the two, so their descriptions must be
            // equal.
            states.emplace_back(UndoMenuEntries()[0].enabled ? Menu().size() : 0, DescribeProject());
        }
        // The second pass shows that records which have been undone and redone still work.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = states.size() - 1; i > 0; --i) {
                // Takes back as many records as the edit made: from 5 records to 3 is two undos.
                for (size_t record = states[i - 1].first; record < states[i].first; ++record) Undo();
                ASSERT_EQ(DescribeProject(), states[i - 1].second) << "undo in round " << round;
            }
            for (size_t i = 1; i < states.size(); ++i) {
                for (size_t record = states[i - 1].first; record < states[i].first; ++record) Redo();
                ASSERT_EQ(DescribeProject(), states[i].second) << "redo in round " << round;
            }
        }
    }
}

TEST_F(RandomEdits, LeaveNothingDanglingWhicheverEntriesAreChosen) {
    for (int step = 0; step < 5000; ++step) {
        if (step % 100 == 0) UndoLevel = Below(10);
        if (step % 37 == 0) ClearClipboard();
        // The chosen position may lie past the end of the menu when there are fewer records than
        // the level allows, and that must do no harm.
        Below(2) ? Edit() : UndoToLevel(Below(UndoLevel + 1));
        ASSERT_TRUE(LinksAreSound()) << step;
        // UndoLevel is at most 9 here, and one more record than the level is kept, which makes 10.
        ASSERT_LE(Menu().size(), 10u);
    }
}

using History = ModelTest;

TEST_F(History, KeepsOneMoreRecordThanTheLevel) {
    EXPECT_EQ(Menu(), Texts{"Nothing To Undo"});
    // Adding, moving and adjusting make three records, and a level of 1 keeps two, so the add is
    // forgotten.
    UndoLevel = 1;
    ItemStruct* const item = AddAt(0, 0, 1000);
    item->Name = "Take";
    MoveTo(item, 400);
    PushGraphUndo(item);
    EXPECT_EQ(Menu(), (Texts{"Undo adjust Take video level\tCtrl+Z", "Undo Move Take"}));
    UndoToLevel(1);
    EXPECT_EQ(Menu(), (Texts{"Redo Move Take\tCtrl+A", "Undo adjust Take video level\tCtrl+Z"}));

    UndoLevel = 0;
    ClearUndo();
    ProjectModified = false;
    MoveTo(item, 800);
    // An edit marks the project as modified even when UndoLevel is 0.
    EXPECT_TRUE(ProjectModified);
    DeleteItem(item);
    EXPECT_EQ(OpenInstances, 0);
}

TEST_F(History, AChosenEntryTakesThoseInFrontWithIt) {
    ItemStruct* const item = AddAt(0, 0, 1000);
    for (const int start : {400, 800, 1200}) MoveTo(item, start);
    Undo();
    // The redo of the last move stands in front, so position 2 is the first move. Choosing it
    // takes back the second as well, from 800 by way of 400 to 0.
    UndoToLevel(2);
    EXPECT_EQ(item->Start, 0);
    UndoToLevel(1);
    EXPECT_EQ(item->Start, 800);

    // Redoing an abandoned edit takes back the one made in its place.
    ItemStruct* const added = AddAt(1, 0, 1000);
    Redo();
    EXPECT_EQ(item->Start, 1200);
    EXPECT_FALSE(ItemListContains(added, VideoItems));
}

TEST_F(History, RestoresSpeedAndPartners) {
    ItemStruct* const video = AddAt(0, 0, 2000, OpenClip("a.clip"));
    ItemStruct* const audio = video->Partner;
    const std::string before = DescribeProject();
    PushSeparateUndo(video, audio);
    UnlinkPartner(video);
    PushSpeedUndo(video);
    video->Speed = 2;
    // At double speed 2000 ms of material last 1000, and the graph is cut to the new length so
    // that no node lies beyond the end.
    video->MaterialLength = video->Out = 1000;
    TruncateGraph(video->Graphs[0], 1000);

    // Position 1 is the separation, and the speed change in front of it goes back with it.
    // Choosing position 1 again redoes both.
    UndoToLevel(1);
    EXPECT_EQ(DescribeProject(), before);
    EXPECT_EQ(std::pair(video->Speed, video->MaterialLength), std::pair(1.0, 2000));
    UndoToLevel(1);
    EXPECT_TRUE(video->Speed == 2 && !audio->Partner);

    LinkPartner(audio, video);
    // Detaching clears the link on the partner's side, and adding the item again restores it.
    DetachItem(video, false);
    EXPECT_EQ(audio->Partner, nullptr);
    ReaddItem(video);
    EXPECT_EQ(audio->Partner, video);
}

TEST_F(History, ForgetsItemsThatAreFreedBehindItsBack) {
    SourceStruct* const source = Offline();
    ItemStruct* const kept = AddAt(0, 0, 1000);
    ItemStruct* const cut = AddAt(1, 0, 1000, source);
    ItemStruct* const deleted = AddAt(2, 0, 1000, source);
    ClearUndo();
    PushGraphUndo(cut);
    MoveTo(kept, 400);
    DeleteItem(deleted);
    Select({cut});
    // The cut item is now held by the clipboard, and after Undo it is back on the composition and
    // current too, so freeing its source has to clear all of these places.
    CutSelection(false);
    Undo();
    CurrentItem = cut;

    LibraryListRemove(Library, source);
    FreeSource(source, false);
    // Only kept is still open; the items of the freed source are gone, wherever they were held.
    EXPECT_EQ(OpenInstances, 1);
    EXPECT_EQ(CurrentItem, nullptr);
    EXPECT_TRUE(CurrentClipboard()->empty());
    // The last entry runs all the records that are left. Those for freed items must have gone, or
    // this would touch freed memory.
    UndoToLevel(static_cast<int>(Menu().size()) - 1);
    EXPECT_EQ(All(VideoItems), std::vector{kept});
    EXPECT_EQ(kept->Start, 0);
}

TEST_F(History, CancelEndsTheDeleteQuestions) {
    ItemStruct* const first = AddAt(0, 0, 2000, OpenClip("a.clip"));
    ItemStruct* const second = AddAt(0, 2000, 2000, first->Source);
    Select({first, first->Partner, second, second->Partner});
    // Four items are selected but two questions come, since partners are asked about together. No
    // spares the first pair and Cancel ends the rest, so all four items stay.
    Answers = {IDNO, IDCANCEL};
    DeleteSelectedItems(true);
    EXPECT_EQ(TakeMessages(), std::vector(2, kYesToAllDialog));
    EXPECT_EQ(VideoItems.size() + AudioItems.size(), 4);
    EXPECT_FALSE(second->Selected);

    // The gap closes once, when the last of the two partners goes.
    Select({first, first->Partner});
    Answers = {kYesToAll};
    DeleteSelectedItems(true);
    EXPECT_EQ(TakeMessages(), std::vector{kYesToAllDialog});
    // Closing the gap for both partners would have moved the second clip by 4000 ms instead of
    // 2000.
    EXPECT_EQ(std::pair(second->Start, second->Partner->Start), std::pair(0, 0));
}

using Clipboard = ModelTest;

TEST_F(Clipboard, PastesCopiesLinkedOnlyAmongThemselves) {
    EXPECT_FALSE(PasteClipboard(0, 0, 0, false));
    ItemStruct* const clip = AddAt(1, 0, 2000, OpenClip("a.clip"));
    clip->Partner->Start = 200;
    ItemStruct* const effect = DropModule(SourceKind::Effect, 2, 0, 1000);
    DropModule(SourceKind::Effect, 3, 0, 1000);
    ItemStruct* const later = AddAt(0, 4000, 1000);

    // A sound whose picture is not selected is not copied by itself.
    Select({clip->Partner});
    CopySelection();
    EXPECT_TRUE(CurrentClipboard()->empty());
    Select({clip, effect});
    const std::string before = DescribeProject();
    CopySelection();
    EXPECT_EQ(DescribeProject(), before);

    // The sound starts 200 ms late, so the pasted group runs from 4000 to 6200 and pushes the
    // later item on by 2200. The copies keep their distances in time and rows, and the sound comes
    // along although it was not selected.
    ASSERT_TRUE(PasteClipboard(4000, 3, 0, true));
    const ItemStruct* const pasted = ItemAtRowTime(VideoItems, 0, 4000);
    EXPECT_EQ(later->Start, 6200);
    EXPECT_EQ(std::pair(pasted->Partner->Start, pasted->Partner->Row), std::pair(4200, 3));
    EXPECT_EQ(All(pasted->AppliedEffects), std::vector{ItemAtRowTime(VideoItems, 1, 4000)});
    // The upper effect was not selected, so the copied effect must not point to the original of
    // it.
    EXPECT_TRUE(pasted->AppliedEffects[0]->AppliedEffects.empty());
}

TEST_F(Clipboard, ACutClosesItsGapOnceAndOutlivesItsRecord) {
    ItemStruct* const clip = AddAt(0, 1000, 1000);
    ItemStruct* const effect = DropModule(SourceKind::Effect, 1, 1000, 1000);
    ItemStruct* const later = AddAt(0, 5000, 1000);
    ClearUndo();
    Select({clip, effect});
    CutSelection(true);
    // Clip and effect cover the same second, so the later item moves by 1000 ms once. That move is
    // a record of its own, in front of the cut.
    EXPECT_EQ(later->Start, 4000);
    EXPECT_EQ(Menu(), (Texts{"Undo Move \tCtrl+Z", "Undo cut"}));

    // The clipboard must keep the cut items alive after their undo record is freed. The pasted
    // pair then takes rows 0 and 1, which sends the item in its way to row 2.
    ClearUndo();
    PasteClipboard(4000, 0, 0, false);
    EXPECT_EQ(VideoItems.size(), 3);
    EXPECT_EQ(later->Row, 2);
}

}  // namespace
}  // namespace corvel
