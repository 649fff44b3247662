// Selecting items on the timeline. The selection itself lives in the model and is shared with the bins.
#pragma once

#include "editor/model/item_list.h"

namespace corvel {

// A click on an item. keys: MK_CONTROL toggles it, MK_SHIFT extends the selection to it.
void SelectItem(ItemList& list, ItemStruct* item, unsigned keys = 0);

// Adds the items that touch a rectangle of times and rows (inclusive, either order), with their partners.
void RubberBandSelect(ItemList& list, int time1Ms, int time2Ms, int row1, int row2);

void ClearCompositionSelection();

// Deselects the items of the composition and of the bins.
void ClearSelection();

// Makes the item (or none) the CurrentItem and repaints the old one, the new one and their inputs.
void MakeCurrent(ItemStruct* item);

// Makes a composition or bin item the current and only selected one. With Shift held it joins the selection
// or, when it was in it, leaves it.
void StepToItem(ItemStruct* item);

// Shows the CurrentItem in the item floater and enables the menus for its kind.
void AnnounceCurrentItem();

}  // namespace corvel
