// Deleting bin items, with the editor's own question dialogs.
#include <gtest/gtest.h>

#include "editor/bins/bin_contents.h"
#include "editor/model/clipboard.h"
#include "editor/model/item.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_list.h"
#include "editor/model/library.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

// The Undo menu then offers nothing.
bool HistoryIsEmpty() {
    const std::vector<UndoMenuEntry> entries = UndoMenuEntries();
    return entries.size() == 1 && !entries[0].enabled;
}

// Clips without files, whose kind pictures the test's folder does not have.
class BinDeletion : public testing::Test {
protected:
    ~BinDeletion() override { CloseProject(); }

    static SourceStruct* Clip(const std::string& name) {
        return AddMediaItem(Library, {.names = {name}, .wanted = {}, .wantAudio = false});
    }

    static ItemStruct* Placed(SourceStruct* source, int row) {
        return AddItemFromSource(Library, source, {.videoRow = row, .out = 1000, .name = "Clip"});
    }

    static void Select(ItemStruct* item) {
        item->Selected = true;
        ItemListAddUnique(SelectedItems, item);
    }

    const test::Messages pictures_;
};

// The question says so: the clip's items go, and with them every undo step and whatever was copied, since
// those may hold its items too.
TEST_F(BinDeletion, AClipThatTheCompositionUsesTakesTheHistoryAndTheClipboard) {
    SourceStruct* const used = Clip("C:\\used.clip");
    ItemStruct* const binItem = AddItemFromSource(Library, used, {.inBin = true, .name = "Used"});
    ItemStruct* const usedItem = Placed(used, 0);
    ItemStruct* const other = Placed(Clip("C:\\other.clip"), 1);
    ASSERT_TRUE(binItem && usedItem && other);
    PushMoveUndo(other, other);
    Select(other);
    CopySelection();
    ASSERT_FALSE(HistoryIsEmpty());
    ASSERT_TRUE(CurrentClipboard() && !CurrentClipboard()->empty());

    other->Selected = false;
    ItemListClear(SelectedItems);
    Select(binItem);
    test::WhenDialogOpens([](const win::Controls& dialog) { test::Press(dialog, IDYES); });
    DeleteBinItem();

    EXPECT_FALSE(ItemListContains(usedItem, VideoItems));
    EXPECT_TRUE(ItemListContains(other, VideoItems));
    EXPECT_TRUE(HistoryIsEmpty());
    EXPECT_TRUE(!CurrentClipboard() || CurrentClipboard()->empty());
}

}  // namespace
}  // namespace corvel
