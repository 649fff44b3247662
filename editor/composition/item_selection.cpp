/*
 * Keeps the selected flags, the SelectedItems list and the CurrentItem in step with each other.
 * Clicks and steps change the selection through SetSelected, which takes the partner along, and
 * then call MakeCurrent with the item or, if it ended up deselected, with null.
 * AnnounceCurrentItem comes last, because it reads CurrentItem to set the floater and the menus.
 */
#include "editor/composition/item_selection.h"

#include <algorithm>

#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_menus.h"
#include "editor/composition/item_windows.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

void MarkSelected(ItemStruct* item, bool selected) {
    // An item already in the wanted state is passed over, so SelectedItems gets no duplicates and
    // nothing is repainted needlessly.
    if (item->Selected == selected) return;
    item->Selected = selected;
    if (selected) {
        ItemListAdd(SelectedItems, item);
    } else {
        ItemListRemove(SelectedItems, item);
    }
    RepaintItem(item);
}

void SetSelected(ItemStruct* item, bool selected) {
    MarkSelected(item, selected);
    if (item->Partner && !SingleItemEdit) MarkSelected(item->Partner, selected);
}

// The inputs of the current effect carry labels.
void RepaintWithInputs(const ItemStruct* item) {
    if (!item) return;
    RepaintItem(item);
    for (const ItemList* inputs : {&item->InputsA, &item->InputsB}) {
        for (const ItemStruct* input : *inputs) RepaintItem(input);
    }
}

// A plain click on either side of a selected edit leaves both sides selected, where it would
// otherwise reduce the selection to one item.
bool IsSideOfSelectedEdit(const ItemStruct* item) {
    const ItemStruct* reference = SingleItemEdit && item->Partner ? item->Partner : item;
    ItemStruct* earlier = nullptr;
    ItemStruct* later = nullptr;
    return !RippleNow() && reference->EdgeMode != TrimMode::Slip &&
           GetSelectedEditPair(reference, &earlier, &later);
}

}  // namespace

void SelectItem(ItemList& list, ItemStruct* item, unsigned keys) {
    if (keys & MK_CONTROL) {
        SetSelected(item, !item->Selected);
        if (item->Selected) ClearBinSelection();
    } else if (keys & MK_SHIFT) {
        SetSelected(item, true);
        ClearBinSelection();
        // CurrentItem is still the one from before this click. From 2000-4000 ms in row 1 to a
        // click on 6000-9000 ms in row 3, the range is 2000-9000 ms in rows 1 to 3.
        if (const ItemStruct* from = CurrentItem; from && from->OnComposition) {
            RubberBandSelect(list, std::min(from->Start, item->Start), std::max(from->End(), item->End()),
                             from->Row, item->Row);
        }
    } else if (IsSideOfSelectedEdit(item)) {
        ClearBinSelection();
    } else {
        ClearSelection();
        SetSelected(item, true);
    }
    MakeCurrent(item->Selected ? item : nullptr);
    if (!SingleItemEdit) AnnounceCurrentItem();
}

void RubberBandSelect(ItemList& list, int time1Ms, int time2Ms, int row1, int row2) {
    ItemList inRange;
    ItemsInRange(list, inRange, std::min(time1Ms, time2Ms), std::max(time1Ms, time2Ms));
    for (ItemStruct* item : inRange) {
        // Outside SingleItemEdit a partner comes along even when it lies outside the rows or
        // times.
        if (item->Row >= std::min(row1, row2) && item->Row <= std::max(row1, row2)) SetSelected(item, true);
    }
}

void ClearCompositionSelection() {
    if (CurrentItem && CurrentItem->OnComposition) {
        CurrentItem->Current = false;
        RepaintWithInputs(CurrentItem);
    }
    // The list is rebuilt rather than trimmed, since removing items would disturb the loop over
    // it; bin items stay in the selection.
    ItemList inBins;
    for (ItemStruct* item : SelectedItems) {
        if (item->OnComposition) {
            item->Selected = false;
            RepaintItem(item);
        } else {
            ItemListAdd(inBins, item);
        }
    }
    SelectedItems = inBins;
}

void ClearSelection() {
    ClearCompositionSelection();
    ClearBinSelection();
}

void MakeCurrent(ItemStruct* item) {
    if (CurrentItem) CurrentItem->Current = false;
    RepaintWithInputs(CurrentItem);
    CurrentItem = item;
    if (item) item->Current = true;
    EnableAboutEffect(item);
    RepaintWithInputs(item);
}

void StepToItem(ItemStruct* item) {
    if (!IsKeyDown(VK_SHIFT)) ClearSelection();
    // After ClearSelection the item is deselected, so this selects it; with Shift held it toggles.
    SetSelected(item, !item->Selected);
    MakeCurrent(item->Selected ? item : nullptr);
    AnnounceCurrentItem();
}

void AnnounceCurrentItem() {
    UpdateItemFloater(CurrentItem);
    RefreshFloaterPage(CurrentItem);
    EnableItemMenus(CurrentItem);
}

}  // namespace corvel
