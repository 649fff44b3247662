// Selecting bin items. An item's partner always goes with it.
#pragma once

#include "editor/model/library.h"

namespace corvel {

void SetBinItemSelected(ItemStruct* item, bool selected);

// Makes the item, or none, the whole selection and the current item.
void SelectOnlyBinItem(ItemStruct* item);

// Selects the items of the view from one to the other. Nothing happens unless it shows both.
void SelectBinRange(const BinView& view, const ItemStruct* from, const ItemStruct* to);

}  // namespace corvel
