/*
 * Checks the timeline lists, snapping, bin views and library merging of the editor model against
 * small hand-made projects and seeded random ones. The timeline cases place items with AddAt,
 * write some of their fields directly, report the write through InvalidateItemIndexes and query
 * the lists again. The bin cases build items with AddToBin and read a filtered, sorted view back
 * through Names. The model's state is in globals such as VideoItems and Library, and the orders
 * and views kept over it have to be told of direct writes.
 */
#include <algorithm>
#include <random>

#include "editor/model/edit_state.h"
#include "editor/model/file_filter.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/markers.h"
#include "editor/model/source_opening.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

using Items = ItemList::Items;
using ItemLists = ModelTest;

TEST_F(ItemLists, RangesAgreeWithAPlainScanWhileItemsMove) {
    SetProjectRate(30000, 1001);
    std::mt19937 random(1);
    SourceStruct* const source = Offline();
    // Each ninth item can last up to 8039 ms and the others 40 to 339, so ranges also have to find
    // items that started long before them.
    for (int i = 0; i < 70; ++i) AddAt(i % 5, random() % 9000, 40 + random() % (i % 9 ? 300 : 8000), source);

    for (int round = 0; round < 600; ++round) {
        ItemStruct* const moved = VideoItems[random() % VideoItems.size()];
        moved->Start = random() % 9000;
        // The first flag reports a changed row, the second changed times; here Start alone was
        // written.
        InvalidateItemIndexes(moved, false, true);

        // Odd rounds put from on the frame border where the moved item ends, or 1 or 2 ms before
        // it, and every fourth round puts to at or just before its start. A mix-up of < and <=
        // would show there.
        const int from = round % 2 ? SnapToFrame(moved->End()) - round % 3 : random() % 9000;
        const int to = round % 4 ? from + random() % 200 : SnapToFrame(moved->Start) - round % 3;
        Items expected = ItemsByStart(VideoItems);
        // The scan inherits its order from ItemsByStart, so that order is checked before it serves
        // as the expected result.
        ASSERT_TRUE(std::is_sorted(expected.begin(), expected.end(),
                                   [](auto* a, auto* b) { return a->Start < b->Start; }));
        // A range takes in an item whose snapped start equals to, but not one whose snapped end
        // equals from.
        std::erase_if(expected, [=](auto* item) {
            return SnapToFrame(item->Start) > to || SnapToFrame(item->End()) <= from;
        });
        ItemList found;
        ItemsInRange(VideoItems, found, from, to);
        ASSERT_EQ(All(found), expected) << from << " to " << to;
        ASSERT_EQ(ItemListEnd(VideoItems), ItemsByEnd(VideoItems).back()->End());
    }
}

TEST_F(ItemLists, AnswerForRowsAndNeighbours) {
    EXPECT_EQ(ItemListStart(VideoItems), kOpenEnd);
    EXPECT_EQ(ItemListEnd(VideoItems), 0);
    EXPECT_EQ(ItemListFirstRowOfKind(VideoItems, true), 0);
    ItemStruct* const below = AddAt(3, 400, 2000);
    ItemStruct* const second = AddAt(1, 1000, 1000);
    ItemStruct* const first = AddAt(1, 0, 1000);
    ItemStruct* const late = AddAt(1, 9000, 1000);

    EXPECT_EQ(ItemsByRow(VideoItems), (Items{first, second, late, below}));
    EXPECT_EQ(ItemListHighestRow(VideoItems), 3);
    // The query that gave row 0 for the empty list gives kNoRow once there are items but none of
    // the asked kind.
    EXPECT_EQ(ItemListFirstRowOfKind(VideoItems, true), kNoRow);
    // The stored end is 990, yet 995 still lies in the item's last frame, 960 to 1000.
    EXPECT_EQ(ItemAtRowTime(VideoItems, 1, 995), first);
    EXPECT_EQ(UniqueItemAtTime(VideoItems, 0), first);
    // At 500 both first and below are present, so no item is the unique one.
    EXPECT_EQ(UniqueItemAtTime(VideoItems, 500), nullptr);
    EXPECT_EQ(NextItemOnRow(first, VideoItems, false), second);
    // With false the answer may be on another row: below starts at 400 on row 3, second at 1000 on
    // row 1.
    EXPECT_EQ(NextItemOnRow(below, VideoItems, false), second);
    EXPECT_EQ(NextItemOnRow(second, VideoItems, true), late);
    EXPECT_EQ(PreviousItemOnRow(first, VideoItems), nullptr);
    // Frame 15 is 600 ms, which first (0 to 1000) and below (400 to 2400) cover; second begins at
    // 1000 and is passed over.
    CursorFrame = 15;
    EXPECT_EQ(NextItemAtCursor(first, VideoItems), below);
    EXPECT_EQ(PreviousItemAtCursor(below, VideoItems), first);

    // Every list that holds the item learns of the edit.
    Select({first, late});
    EXPECT_EQ(ItemListAtByRow(SelectedItems, 0), first);
    first->Row = 5;
    InvalidateItemIndexes(first, true, false);
    EXPECT_EQ(ItemListAtByRow(SelectedItems, 0), late);
}

TEST_F(ItemLists, TopmostItemsAreTheEndsOfEffectChains) {
    ItemStruct* const clip = AddAt(0, 0, 1000);
    ItemStruct* const effect = DropModule(SourceKind::Effect, 1, 0, 1000);
    ItemStruct* const second = DropModule(SourceKind::Effect, 2, 0, 1000);
    // An item with its opacity graph off is not reported as topmost, although no effect sits on
    // it.
    AddAt(3, 0, 1000)->GraphOn[kOpacityGraph] = false;
    ItemList top;
    TopmostItems(VideoItems, top);
    EXPECT_EQ(All(top), Items{second});
    // The path from second to clip leads through effect, so more than one level of inputs is
    // followed.
    EXPECT_TRUE(ItemHasDescendant(second, clip));
    EXPECT_FALSE(ItemHasDescendant(clip, effect));
}

TEST_F(ItemLists, SnapsToTheNearestAllowedPoint) {
    AddAt(0, 0, 1000);  // ends at 990
    AddAt(1, 1010, 1000);
    AddMarker(Markers, 1002, "");
    struct Case {
        int from, to, direction, flags, time;
        bool isEnd;
    };
    // The point nearest the middle of the window wins. For 900 to 1100 that is 1000, equally far
    // from 990 and 1010: direction 0 yields 990, -1 yields 1010, and a marker at 1002 beats both.
    // With direction 1 the farther 990 is chosen although 1010 is nearer to 1005. The last case
    // shows that time 0 attracts without a flag.
    const Case cases[] = {
        {900, 1100, 0, kSnapToVideoItems, 990, true},
        {900, 1100, -1, kSnapToVideoItems, 1010, false},
        {900, 1110, 1, kSnapToVideoItems, 990, true},
        {900, 1100, 0, kSnapToVideoItems | kSnapToMarkers, 1002, false},
        {900, 1100, 0, kSnapToAudioItems, -7, false},
        {-50, 80, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The odd start value shows that time is left untouched when no point is found.
        int time = -7;
        EXPECT_EQ(FindSnapPoint(c.from, c.to, time, nullptr, VideoItems, AudioItems, c.direction, c.flags),
                  c.isEnd);
        EXPECT_EQ(time, c.time);
    }
}

class Bins : public ModelTest {
protected:
    static ItemStruct* AddToBin(SourceStruct* source, const std::string& name,
                                const std::string& notes = {}) {
        ItemStruct* const item =
            AddItemFromSource(Library, source, {.inBin = true, .effectNumber = 1, .name = name});
        item->Notes = notes;
        // Notes is written after the item was added, so a view built in between would not know it.
        MarkLibraryViewStale();
        return item;
    }

    static std::string Names(const BinView& view) {
        std::string names;
        for (int i = 0; i < RefreshBinView(Library, view); ++i) names += BinViewAt(Library, i, view)->Name;
        return names;
    }
};

TEST_F(Bins, FilterAndSort) {
    constexpr uint64_t kYear2000 = 125'911'584'000'000'000;
    AddToBin(OpenClip("z.clip", {.frames = 100, .samples = 0}), "c", "Final cut")->Source->FileTime[0] =
        kYear2000;
    ItemStruct* const used = AddToBin(OpenClip("y.clip", {.samples = 0}), "D", "final, rough");
    AddToBin(OpenModule(SourceKind::Effect), "a");
    AddToBin(OpenModule(SourceKind::Transition), "b")->BinPath = "\\LibName 1\\";
    AddAt(0, 3000, 1000, used->Source);

    // Expected names come in drag order. A TYPES entry without its semicolon and an impossible
    // date filter nothing, and a NOTES entry with exclusions alone matches nothing. An open upper
    // LENGTH bound lets the two modules through, a closed one does not. The year 99 is read as
    // 1999, since the file from 2000 passes as later.
    const std::pair<const char*, const char*> masks[] = {
        {"ALL", "cDab"},
        {"TYPES VFX", "cDab"},
        {"TYPES clip;", "cD"},
        {"TYPES media, TRA;", "cDb"},
        {"TYPES PLUGINS; NOTES a;", "a"},
        {"NOTES +final -rough;", "c"},
        {"NOTES -rough;", ""},
        {"RESULT 00:00:02.00 00:00:03.00;", "D"},
        {"RESULT any 00:00:02.00;", "cab"},
        {"LENGTH 00:00:03.00 00:01:00.00;", "c"},
        {"LENGTH 00:00:03.00;", "cab"},
        {"TYPES MEDIA; DATE 1/1/99 any;", "c"},
        {"DATE any 1\\1\\99;", "D"},
        {"DATE 13/45/99;", "cDab"},
    };
    for (const auto& [mask, names] : masks) EXPECT_EQ(Names({mask}), names) << mask;

    const std::pair<SortMode, const char*> orders[] = {{SortMode::Title, "abcD"},
                                                       {SortMode::Length, "Dcab"},
                                                       {SortMode::ResultTime, "Dabc"},
                                                       {SortMode::Type, "cDba"}};
    for (const auto& [mode, names] : orders) EXPECT_EQ(Names({.sortMode = mode}), names);
    LibTitlesAreFiles = 1;
    // The setting is a plain variable, so the view has to be told that its sort key changed: D is
    // y.clip and now precedes c, which is z.clip.
    MarkLibraryViewStale();
    EXPECT_EQ(Names({.sortMode = SortMode::Title}), "abDc");
    LibTitlesAreFiles = 0;
    EXPECT_EQ(Names({.binPath = "\\"}), "cDa");
    EXPECT_EQ(Names({.binPath = "\\libname 1\\"}), "b");
}

TEST_F(Bins, SortManyItemsByEveryKeyInTurn) {
    std::mt19937 random(2);
    SourceStruct* const source = OpenClip("a.clip", {.samples = 0});
    for (int i = 0; i < 600; ++i) {
        std::string name = "Take ";
        for (int length = random() % 12; length > 0; --length) name += "aAb"[random() % 3];
        // With 40 possible lengths for 600 items, ties are certain and the further keys get
        // tested.
        AddToBin(source, name)->MaterialLength = random() % 40 * 70'001;
    }
    for (const SortMode mode : {SortMode::Title, SortMode::Length}) {
        // DragOrder comes last and differs between items, so the expected order is unique and
        // needs no stable sort.
        const auto keyOf = [=](const ItemStruct* item) {
            return std::tuple(mode == SortMode::Length ? item->MaterialLength : 0, media::ToLower(item->Name),
                              item->DragOrder);
        };
        Items expected = All(source->Items);
        std::sort(expected.begin(), expected.end(), [&](auto* a, auto* b) { return keyOf(a) < keyOf(b); });
        EXPECT_EQ(BuildLibraryView(Library, {.sortMode = mode}), expected);
    }
}

TEST_F(Bins, KeepTheirDragOrderWithoutGaps) {
    SourceStruct* const shared = Offline();
    Items items;
    for (const char* name : {"a", "b", "c", "d", "e"})
        items.push_back(AddToBin(*name % 2 ? shared : Offline(), name));
    ItemStruct* const bin =
        AddToBin(AddMediaItem(Library, {.names = {"bins"}, .kind = SourceKind::Bin}), "F");
    bin->OwnBinId = "LibName 1";

    // The moved items land before b in their own drag order, a d e, not in the order of the
    // argument.
    MoveItemsToBin(Library, items[1], "\\", Items{items[4], items[0], items[3]});
    EXPECT_EQ(Names({}), "adebcF");
    // A bin as the target takes the item into itself, despite the root path given.
    MoveItemsToBin(Library, bin, "\\", Items{items[0]});
    // The bin cannot go into itself, which gives message 76, but d is still moved.
    MoveItemsToBin(Library, nullptr, "\\LibName 1\\", Items{items[3], bin});
    EXPECT_EQ(TakeMessages(), std::vector{76});
    EXPECT_EQ(Names({.binPath = "\\LibName 1\\"}), "ad");
    // No bin has this path, so d ends up at the end of the root.
    MoveItemsToBin(Library, nullptr, "\\LibName 9\\", Items{items[3]});
    EXPECT_EQ(Names({.binPath = "\\"}), "ebcFd");

    // The source leaves the list before it is freed, so the list does not keep a dangling pointer.
    // Its items a, c and e go too, and the numbering closes up.
    LibraryListRemove(Library, shared);
    FreeSource(shared, false);
    AddToBin(Offline(), "g");
    EXPECT_EQ(Names({}), "bFdg");
    for (int i = 0; i < AllViewCount(Library); ++i) EXPECT_EQ(AllViewAt(Library, i)->DragOrder, i);
}

TEST_F(Bins, MergingJoinsTheSameFileAndKeepsOtherTapeStretchesApart) {
    const auto addLogged = [](LibraryList& list, int tapeStart, const char* name) {
        SourceStruct* const source = AddMediaItem(list, {.wanted = {}, .wantAudio = false});
        // TapeLength holds the frame where the stretch ends, so these run from tapeStart to 900.
        static_cast<TapeInfo&>(*source) = {
            .HasTapeTimecode = true, .TapeStart = tapeStart, .TapeLength = 900};
        AddItemFromSource(list, source, {.inBin = true, .name = name});
    };
    SourceStruct* const known = AddToBin(OpenClip("a.clip", {.samples = 0}), "a")->Source;
    addLogged(Library, 100, "b");
    LibraryList loaded;
    ItemStruct* const twin = AddItemFromSource(loaded, AddMediaItem(loaded, {.names = known->FileName}),
                                               {.inBin = true, .name = "c"});
    addLogged(loaded, 200, "d");

    // The twin of a.clip moves to the known source; b and d have no file and differ in tape start,
    // so three sources remain.
    MergeLibrary(Library, loaded);
    EXPECT_EQ(twin->Source, known);
    EXPECT_EQ(Library.size(), 3);
    EXPECT_EQ(Names({}), "abcd");
}

TEST(FileFilter, LosesRepeatedPairsOnly) {
    char filter[40] = "AVI\0*.avi\0AVI\0*.avi\0AVI\0*.avs\0";
    const char expected[40] = "AVI\0*.avi\0AVI\0*.avs\0";
    ReorderFileFilter(filter);
    // Comparing the full 40 characters looks past the embedded zeros and also checks that the
    // freed tail is cleared.
    EXPECT_EQ(std::string_view(filter, 40), std::string_view(expected, 40));
}

}  // namespace
}  // namespace corvel
