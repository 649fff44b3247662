// Items that are off the composition but may come back: deleted, cut, or waiting on the clipboard.
// The undo history and the clipboard own them together: one is freed when neither holds it any longer.
#pragma once

#include <vector>

#include "editor/model/item_list.h"

namespace corvel {

struct SourceStruct;

// Where a group of items stood, and its links to the items that stayed.
struct Placement {
    struct Place {
        ItemStruct* item;
        ItemStruct* partner;  // when that is not in the group
        int listIndex;
        int sourceIndex;
    };

    // An index is -1 where the input is not in that slot.
    struct Link {
        ItemStruct* effect;
        ItemStruct* input;
        int indexInA;
        int indexInB;
        int indexInApplied;
    };

    void Forget(const ItemStruct* item);

    std::vector<Place> places;
    std::vector<Link> links;
};

// Takes the items out of the project and refreshes playback; links and partners within the group stay.
Placement ParkItems(const ItemList& group);

// Puts the group's parked items back as they stood. makeRoom pushes down whatever has taken their place.
void UnparkItems(const ItemList& group, const Placement& placement, bool makeRoom);

// Frees the parked ones of these items that neither the history nor the clipboard holds.
void ReleaseParkedItems(const ItemList& items);

void FreeParkedItemsOf(const SourceStruct* source);

// The item is about to be freed: parking, the history and the clipboard drop every pointer to it.
void ForgetItem(const ItemStruct* item);

// The shares of item_lifecycle.cpp, undo.cpp and clipboard.cpp in the above.
void RemoveItemFromLists(ItemStruct* item);
bool IsHeldByUndo(const ItemStruct* item);
void ForgetItemInUndo(const ItemStruct* item);
void ForgetItemInClipboard(const ItemStruct* item);

}  // namespace corvel
