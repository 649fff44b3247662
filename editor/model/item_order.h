// The bins' sort modes, shared by item lists and library views.
#pragma once

#include <cstdint>

#include "editor/model/item_list.h"

namespace corvel {

// Takes each item's keys as it is added, while the item is in the processor's cache: coming back to
// thousands of them costs more than the sort. Items that are equal in every key keep their order.
// All sorters share their working memory, so each holds the list lock for as long as it lives.
class ItemSorter {
public:
    explicit ItemSorter(SortMode mode);

    void Add(ItemStruct* item);
    ItemList::Items Sorted() const;

private:
    const ListLock lock_;
    SortMode mode_;
};

// Changes with every MarkLibraryViewStale, and is never 0.
uint32_t LibraryStamp();

}  // namespace corvel
