/*
 * Takes items off the composition without freeing them and can put them back where they were.
 * ParkItems flags the whole group, cuts its links to items outside and records indexes, links and
 * partners in a Placement; UnparkItems replays that record backwards. Links between items that are
 * parked together stay untouched, because a link is cut only where the two Parked flags differ.
 * Remembered marks items that a record, the clipboard or undo may still point to, so that
 * ForgetItem can clean up after them.
 */
#include "editor/model/parking.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "editor/model/clipboard.h"
#include "editor/model/hooks.h"
#include "editor/model/item_lifecycle.h"

namespace corvel {
namespace {

// Parked items have left their source's own list, so this is where FreeParkedItemsOf finds them.
ItemList parkedItems;

int IndexOrNone(const ItemList& list, const ItemStruct* item) {
    const int index = ItemListIndexOf(list, item);
    return index < list.size() ? index : -1;
}

// Cuts the item's links to the items whose Parked differs from its own.
void CutLinksAcross(ItemStruct* item, std::vector<Placement::Link>& cut) {
    const auto cutLink = [&](ItemStruct* effect, ItemStruct* input) {
        if (effect->Parked == input->Parked) return;
        effect->Remembered = input->Remembered = true;
        // The positions are taken before UnlinkInput removes them. An input can be in both A and
        // B, so one record holds an index for each.
        cut.push_back({effect, input, IndexOrNone(effect->InputsA, input),
                       IndexOrNone(effect->InputsB, input), ItemListIndexOf(input->AppliedEffects, effect)});
        UnlinkInput(effect, input);
    };
    // These loops walk copies, because cutting a link changes the lists themselves.
    for (ItemStruct* effect : ItemList(item->AppliedEffects)) cutLink(effect, item);
    for (ItemStruct* input : ItemList(item->InputsA)) cutLink(item, input);
    for (ItemStruct* input : ItemList(item->InputsB)) cutLink(item, input);
}

ItemStruct* CutPartnerAcross(ItemStruct* item) {
    ItemStruct* const partner = item->Partner;
    if (!partner || partner->Parked == item->Parked) return nullptr;
    partner->Remembered = true;
    UnlinkPartner(item);
    return partner;
}

void Relink(const Placement::Link& link) {
    // Later edits may have taken one end away, or linked the two either way round.
    if (link.effect->Parked || link.input->Parked ||
        ItemListContains(link.effect, link.input->AppliedEffects) ||
        ItemHasDescendant(link.input, link.effect)) {
        return;
    }
    // An index of -1 means that the input was not in that list, so it goes back only to those it
    // was in.
    if (link.indexInA >= 0) ItemListInsert(link.effect->InputsA, link.indexInA, link.input);
    if (link.indexInB >= 0) ItemListInsert(link.effect->InputsB, link.indexInB, link.input);
    ItemListInsert(link.input->AppliedEffects, link.indexInApplied, link.effect);
}

// The group's items whose Parked changes to `parked`.
ItemList::Items SetParked(const ItemList& group, bool parked) {
    ItemList::Items changed;
    for (ItemStruct* item : group) {
        // An item that already had the wanted state is left out of the result, so it is not parked
        // or returned twice, but it is still marked Remembered.
        if (std::exchange(item->Parked, parked) != parked) changed.push_back(item);
        item->Remembered = true;
    }
    return changed;
}

}  // namespace

// Removes what names the item, so that a later UnparkItems does not follow a pointer to it.
void Placement::Forget(const ItemStruct* item) {
    std::erase_if(places, [=](const Place& place) { return place.item == item; });
    std::erase_if(links, [=](const Link& link) { return link.effect == item || link.input == item; });
    for (Place& place : places) {
        if (place.partner == item) place.partner = nullptr;
    }
}

Placement ParkItems(const ItemList& group) {
    Placement placement;
    ItemList::Items wereListed;
    // The whole group is flagged before the first link is looked at; flagging one by one would cut
    // links inside the group.
    for (ItemStruct* item : SetParked(group, true)) {
        const int listIndex = ItemListIndexOf(CompositionListOf(item), item);
        if (listIndex < CompositionListOf(item).size()) wereListed.push_back(item);
        CutLinksAcross(item, placement.links);
        // Both indexes must be read before RemoveItemFromLists takes the item out.
        placement.places.push_back(
            {item, CutPartnerAcross(item), listIndex, ItemListIndexOf(item->Source->Items, item)});
        RemoveItemFromLists(item);
        ItemListAdd(parkedItems, item);
    }
    // Spans are refreshed after the last cut, when the links have their final state.
    for (const ItemStruct* item : wereListed) RefreshItemSpan(item);
    return placement;
}

void UnparkItems(const ItemList& group, const Placement& placement, bool makeRoom) {
    const ItemList::Items returning = SetParked(group, false);
    ItemList waiting = returning;
    const auto enlist = [&](const Placement::Place& place) {
        ItemStruct* const item = place.item;
        ItemList& list = CompositionListOf(item);
        ItemListRemove(waiting, item);
        ItemListRemove(parkedItems, item);
        // The collision test comes before the insertion, while the list does not yet hold the
        // item.
        if (makeRoom && hooks::FindCollidingItem(item, list)) hooks::RestackRows(item, list);
        ItemListInsert(list, place.listIndex, item);
        ItemListInsert(item->Source->Items, place.sourceIndex, item);

        // It may have left with other items than it returns with.
        std::vector<Placement::Link> dropped;
        // Links to items that stay parked are cut and their new records discarded; the links of
        // the placement are restored at the end.
        CutLinksAcross(item, dropped);
        CutPartnerAcross(item);
        if (place.partner && !place.partner->Parked) LinkPartner(item, place.partner);
    };

    // In reverse, so that every index means what it meant when it was taken.
    std::for_each(placement.places.rbegin(), placement.places.rend(), [&](const Placement::Place& place) {
        if (ItemListContains(place.item, waiting)) enlist(place);
    });
    while (!waiting.empty()) enlist({waiting[0], nullptr, INT_MAX, INT_MAX});
    // Links wait until the whole group is listed, since either end may be an item that returns
    // late.
    std::for_each(placement.links.rbegin(), placement.links.rend(), Relink);
    for (const ItemStruct* item : returning) RefreshItemSpan(item);
}

void ReleaseParkedItems(const ItemList& items) {
    const ItemList* const clipboard = CurrentClipboard();
    for (ItemStruct* item : items) {
        // An item is freed only when it is parked and neither undo nor the current clipboard still
        // holds it.
        if (item->Parked && !IsHeldByUndo(item) && !(clipboard && ItemListContains(item, *clipboard)))
            FreeItem(item);
    }
}

void FreeParkedItemsOf(const SourceStruct* source) {
    // Searches from the start each time, since freeing an item may change parkedItems and
    // invalidate an iterator. The loop relies on FreeItem taking the item off that list.
    const auto nextOfSource = [=] {
        const auto found = std::find_if(parkedItems.begin(), parkedItems.end(),
                                        [=](const ItemStruct* item) { return item->Source == source; });
        return found == parkedItems.end() ? nullptr : *found;
    };
    while (ItemStruct* item = nextOfSource()) FreeItem(item);
}

void ForgetItem(const ItemStruct* item) {
    // Items that were not marked skip the searches through the parked items, clipboard and undo,
    // so code that stores an item in one of these has to set Remembered.
    if (!item->Remembered) return;
    ItemListRemove(parkedItems, item);
    ForgetItemInClipboard(item);
    ForgetItemInUndo(item);
}

}  // namespace corvel
