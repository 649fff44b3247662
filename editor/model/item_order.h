// The bins' sort modes, shared by item lists and library views.
#pragma once

#include <cstdint>

#include "editor/model/item_list.h"

namespace corvel {

// Items that are equal in every key keep their order.
void SortItems(ItemList::Items& items, SortMode mode);

// Changes with every MarkLibraryViewStale, and is never 0.
uint32_t LibraryStamp();

}  // namespace corvel
