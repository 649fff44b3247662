// The parts of the bins that need no window.
#include <gtest/gtest.h>

#include "editor/bins/bin_scroll.h"
#include "editor/bins/bin_state.h"
#include "editor/bins/cell_texts.h"
#include "editor/bins/mask_text.h"
#include "editor/bins/snap_edges.h"
#include "editor/model/bins.h"
#include "editor/model/item.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

// The expected text lists clauses in its own fixed order, although the criteria are filled
// starting with the notes. Notes come out in lower case, and an empty side of a range is written
// as "any", so a result with only an upper limit gives "RESULT any 0:01:00.00".
TEST(SelectMask, ClausesComeInOrderWithOpenSides) {
    EXPECT_EQ(ComposeMask({}), "ALL");
    SelectCriteria criteria;
    criteria.notes = "Beach +Take";
    criteria.length = {"0:00:01.00", "0:00:09.00"};
    criteria.date = {"01\\02\\03", ""};
    criteria.result = {"", "0:01:00.00"};
    criteria.types = {"AVI", "VFX"};
    const std::string mask = ComposeMask(criteria);
    EXPECT_EQ(mask,
              "TYPES AVI,VFX; RESULT any 0:01:00.00; DATE 01\\02\\03 any; LENGTH 0:00:01.00 0:00:09.00; "
              "NOTES beach +take; ");

    // The way back must lose nothing: composing the copied criteria gives the same mask, and "any"
    // turns into an empty string again rather than staying as a word.
    SelectCriteria copied;
    CopyMaskToCriteria(mask, copied);
    EXPECT_EQ(ComposeMask(copied), mask);
    EXPECT_EQ(copied.date[1], "");
}

TEST(SelectMask, AClauseWithoutEndStopsTheCopy) {
    // Every field starts out filled, so the result tells cleared fields from untouched ones.
    SelectCriteria criteria{
        .types = {"TRA"}, .result = {"a", "b"}, .date = {"c", "d"}, .length = {"e", "f"}, .notes = "g"};
    // The NOTES clause has no closing semicolon. Types are replaced, with the blank after the
    // comma dropped, while result and notes end up empty. Date and length keep their old values,
    // even though a complete DATE clause opens the mask.
    CopyMaskToCriteria("DATE 1 2; TYPES AVI, WAV; NOTES open", criteria);
    EXPECT_EQ(ComposeMask(criteria), "TYPES AVI,WAV; DATE c d; LENGTH e f; ");
}

TEST(SelectMask, FreeTextIsWhatBeginsWithNoKeyword) {
    // Case does not matter, and ALL may stand alone.
    for (const char* text : {"ALL", "types media;", "Notes x;"})
        EXPECT_TRUE(StartsWithMaskKeyword(text)) << text;
    // A keyword counts only as a whole word at the very start, and "TYPES;" shows that a semicolon
    // directly after it is not enough.
    for (const char* text : {"alley", "my DATE", "TYPES;"}) EXPECT_FALSE(StartsWithMaskKeyword(text)) << text;
}

TEST(BinGrid, ScrollsByLinesAndLeavesOneFree) {
    // The furthest starts are item 7 in the list, where items 7 to 9 stand in five lines, and item
    // 16 among the icons, where items 16 to 21 fill two of three lines.
    constexpr BinGrid kList{.columns = 1, .lines = 5, .itemCount = 10};
    constexpr BinGrid kIcons{.columns = 4, .lines = 3, .itemCount = 22};
    constexpr BinGrid kRoomy{.columns = 4, .lines = 3, .itemCount = 2};
    // Positions count items and the thumb counts lines: thumb 3 with four columns gives 12, and
    // thumb 9 would give 36 but stops at 16.
    const struct {
        BinGrid grid;
        int from, code, thumb, expected;
    } cases[] = {
        {kList, 6, SB_LINEDOWN, 0, 7},        {kList, 7, SB_LINEDOWN, 0, 7},
        {kList, 3, SB_PAGEUP, 0, 0},          {kList, 0, SB_PAGEDOWN, 0, 5},
        {kList, 5, SB_PAGEDOWN, 0, 7},        {kIcons, 0, SB_BOTTOM, 0, 16},
        {kIcons, 8, SB_LINEUP, 0, 4},         {kIcons, 8, SB_TOP, 0, 0},
        {kIcons, 0, SB_THUMBPOSITION, 3, 12}, {kIcons, 0, SB_THUMBPOSITION, 9, 16},
        {kIcons, 8, SB_ENDSCROLL, 0, 8},      {kRoomy, 0, SB_PAGEDOWN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.grid.Scrolled(c.from, c.code, c.thumb), c.expected)
            << "code " << c.code << " from " << c.from;
    }
}

TEST(SnapWindowEdges, PullsEdgesThatAreCloserThanTheThreshold) {
    constexpr RECT kOther{200, 200, 500, 400};
    // The moved window is 100 x 50. At x 514 its left edge is 14 pixels from the other's right
    // edge and snaps; at 515 the distance is 15 and it stays. At (90, 140) its right and bottom
    // edges, both at 190, are pulled to 200.
    const struct {
        POINT proposed, expected;
    } cases[] = {
        {{514, 300}, {500, 300}}, {{515, 300}, {515, 300}}, {{90, 140}, {100, 150}},
        {{210, 410}, {200, 400}}, {{390, 190}, {400, 200}}, {{300, 360}, {300, 350}},
    };
    for (const auto& [proposed, expected] : cases) {
        WINDOWPOS position{nullptr, nullptr, proposed.x, proposed.y, 100, 50, 0};
        SnapWindowEdges(kOther, position);
        EXPECT_EQ(position.x, expected.x);
        EXPECT_EQ(position.y, expected.y);
    }
}

TEST(BinIds, NeverRepeatALoadedOne) {
    // Only a higher number moves the counter: after 700, neither 3, an empty id nor an overlong
    // one changes what comes next.
    UpdateBinIdCounter("LibName 700");
    UpdateBinIdCounter("LibName 3");
    UpdateBinIdCounter("");
    UpdateBinIdCounter(std::string(5000, 'x') + " 5");
    EXPECT_EQ(NewBinId(), "LibName 701");
    EXPECT_EQ(NewBinId(), "LibName 702");
}

// A bin holds no material: of a list view's row it shows its title and its notes. Its source is made as a
// new bin's is, with pictures and a length.
TEST(BinRow, ABinShowsNoMediaColumns) {
    SourceStruct source;
    source.Kind = SourceKind::Bin;
    source.FileName[0] = kBinMarkerName;
    // Picture and length are set on purpose: a column that looked at them without regard to the
    // source's kind would show text and fail the loop below.
    source.HasVideo = true;
    ItemStruct item;
    item.Source = &source;
    item.Out = FramesToMs(DefaultTransLength);
    item.MaterialLength = item.Out;
    item.Name = "New Bin";
    item.Notes = "rushes";
    for (int column = kTitleColumn; column < kBinColumnCount; ++column) {
        const char* expected = column == kTitleColumn ? "New Bin" : column == kNotesColumn ? "rushes" : "";
        EXPECT_EQ(CellText(item, column), expected) << "column " << column;
    }
}

}  // namespace
}  // namespace corvel
