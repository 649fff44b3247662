/*
 * Keeps an item's Selected flag, the SelectedItems list and the painted rows in step by sending
 * changes through Mark.
 */
#include "editor/bins/bin_selection.h"

#include <algorithm>

#include "editor/bins/bin_window.h"
#include "editor/composition/item_selection.h"
#include "editor/model/item.h"

namespace corvel {
namespace {

void Mark(ItemStruct* item, bool selected) {
    item->Selected = selected;
    if (selected) {
        ItemListAddUnique(SelectedItems, item);
    } else {
        // A deselected item cannot stay the current one.
        item->Current = false;
        ItemListRemove(SelectedItems, item);
    }
    RepaintBinRow(item);
}

}  // namespace

void SetBinItemSelected(ItemStruct* item, bool selected) {
    Mark(item, selected);
    // Marks the partner directly, since a recursive call would bounce between two items that are
    // each other's partner.
    if (item->Partner) Mark(item->Partner, selected);
}

void SelectOnlyBinItem(ItemStruct* item) {
    ClearSelection();
    if (item) SetBinItemSelected(item, true);
    // Comes after the selecting, and runs for null too, which leaves no current item.
    MakeCurrent(item);
    AnnounceCurrentItem();
}

void SelectBinRange(const BinView& view, const ItemStruct* from, const ItemStruct* to) {
    const ItemList::Items items = BuildLibraryView(Library, view);
    const auto [first, last] = std::minmax({std::ranges::find(items, from), std::ranges::find(items, to)});
    // An item that is not in the view is found at end(), the greatest iterator, so testing `last`
    // covers both.
    if (last == items.end()) return;
    std::for_each(first, last + 1, [](ItemStruct* item) { SetBinItemSelected(item, true); });
}

void ClearBinSelection() {
    for (const SourceStruct* source : Library) {
        for (ItemStruct* item : source->Items) {
            if (item->Selected && !item->OnComposition) Mark(item, false);
        }
    }
}

}  // namespace corvel
