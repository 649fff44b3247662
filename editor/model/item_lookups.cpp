// The questions about rows, neighbours and snap points that item_list.h declares.
#include <algorithm>
#include <cstdlib>

#include "editor/model/edit_state.h"
#include "editor/model/item_list.h"
#include "editor/model/markers.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

// The end is exclusive. Of two items that snap to 0-1000 and 1000-2000, only the second covers
// 1000.
bool Covers(const ItemStruct* item, int ms) {
    return SnapToFrame(item->Start) <= ms && ms < SnapToFrame(item->End());
}

// The entry `step` places from the item; null at either end or when the item is absent.
ItemStruct* Neighbour(const ItemList::Items& order, const ItemStruct* item, int step) {
    const auto index = std::find(order.begin(), order.end(), item) - order.begin();
    const auto count = std::ssize(order);
    // An absent item has index == count. Without the first test, a step of -1 would then return
    // the last entry.
    return index < count && index + step >= 0 && index + step < count ? order[index + step] : nullptr;
}

ItemStruct* NeighbourAtCursor(const ItemStruct* item, const ItemList& list, int step) {
    const int beforeCursor = FramesToMs(CursorFrame - 1);
    const int afterCursor = FramesToMs(CursorFrame + 1);
    ItemList stack;
    if (item->Start <= afterCursor && beforeCursor <= item->End())
        ItemsInRange(list, stack, beforeCursor, afterCursor);
    // Fewer than two items cannot give a neighbour, so the item's own span is used instead. This
    // also serves an item away from the cursor, for which the stack is still empty.
    if (stack.size() < 2) {
        // ItemsInRange appends, so an item found at the cursor would otherwise be listed twice.
        ItemListClear(stack);
        ItemsInRange(list, stack, item->Start, item->End());
    }
    return Neighbour(ItemsByRow(stack), item, step);
}

// Keeps the candidate nearest the middle of a window; the first of equally near ones.
class SnapSearch {
public:
    // The best distance starts one beyond the window's start, so that an edge exactly there still
    // passes the strict comparison in Offer. For 100 to 200 the middle is 150 and the distance 51,
    // which an edge at 100 beats with 50.
    SnapSearch(int fromMs, int toMs, int direction, int& snapMs)
        : from_(fromMs),
          to_(toMs),
          direction_(direction),
          middle_((int64_t{fromMs} + toMs) / 2),
          bestDistance_(std::abs(middle_ - (fromMs - int64_t{1}))),
          snapMs_(snapMs) {}

    void OfferOrigin() {
        if (IsInWindow(0) && IsOnWantedSide(0 < middle_, 0 > middle_)) Offer(0, false);
    }

    void OfferEdges(const ItemList& list, const ItemStruct* dragged) {
        for (const ItemStruct* item : list) {
            if (dragged && item->Partner == dragged) continue;
            const int start = item->Start;
            const int end = item->End();
            // A start exactly on the middle counts as before it, an end there as after it. With
            // the middle at 150, direction 1 accepts a start at 150 but no end there, and
            // direction -1 the reverse.
            if (IsInWindow(start) && IsOnWantedSide(start <= middle_, start > middle_)) Offer(start, false);
            if (IsInWindow(end) && IsOnWantedSide(end < middle_, end >= middle_)) Offer(end, true);
        }
    }

    void Offer(int ms, bool isEnd) {
        if (std::abs(ms - middle_) >= bestDistance_) return;
        bestDistance_ = std::abs(ms - middle_);
        snapMs_ = ms;
        foundEnd_ = isEnd;
    }

    bool FoundEnd() const { return foundEnd_; }

private:
    bool IsInWindow(int ms) const { return from_ <= ms && ms <= to_; }
    bool IsOnWantedSide(bool before, bool after) const {
        // Any direction other than 1 and -1 accepts both sides.
        return direction_ == 1 ? before : direction_ != -1 || after;
    }

    int from_;
    int to_;
    int direction_;
    int64_t middle_;
    int64_t bestDistance_;
    int& snapMs_;
    bool foundEnd_ = false;
};

}  // namespace

int ItemListHighestRow(const ItemList& list) {
    // For an empty list the index is -1, which gives null and so row 0.
    const ItemStruct* last = ItemListAtByRow(list, list.size() - 1);
    return last ? last->Row : 0;
}

int ItemListLowestRow(const ItemList& list) {
    const ItemStruct* first = ItemListAtByRow(list, 0);
    return first ? first->Row : 0;
}

int ItemListFirstRowOfKind(const ItemList& list, bool audio) {
    const ListLock lock;
    int row = list.empty() ? 0 : kNoRow;
    for (const ItemStruct* item : list) {
        if (item->IsAudio() == audio) row = std::min(row, item->Row);
    }
    return row;
}

int CountBinItems(const ItemList& list) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const ItemStruct* item) { return !item->OnComposition; }));
}

bool HasCompositionItem(const ItemList& list) {
    return std::any_of(list.begin(), list.end(), [](const ItemStruct* item) { return item->OnComposition; });
}

void TopmostItems(const ItemList& list, ItemList& result) {
    const ListLock lock;
    for (ItemStruct* item : list) {
        // Only video items are tested for being switched off. An effect in the list hides the item
        // it is applied to even when the effect itself is switched off.
        const bool switchedOff = item->IsVideo() && !item->GraphOn[kOpacityGraph];
        if (!switchedOff && !ItemListContainsAny(item->AppliedEffects, list)) ItemListAdd(result, item);
    }
}

ItemStruct* ItemAtRowTime(const ItemList& list, int row, int ms) {
    const ListLock lock;
    const auto found = std::find_if(list.begin(), list.end(), [=](const ItemStruct* item) {
        return item->Row == row && Covers(item, ms);
    });
    return found == list.end() ? nullptr : *found;
}

ItemStruct* UniqueItemAtTime(const ItemList& list, int ms) {
    ItemList covering;
    // With both limits equal, the range holds just the items whose snapped span covers ms.
    ItemsInRange(list, covering, ms, ms);
    return covering.size() == 1 ? covering[0] : nullptr;
}

ItemStruct* NextItemOnRow(const ItemStruct* item, const ItemList& list, bool sameRowOnly) {
    if (!sameRowOnly) {
        // Looks one frame past the end, so the item itself is not found again.
        ItemStruct* adjoining = ItemAtRowTime(list, item->Row, item->End() + FramesToMs(1));
        return adjoining ? adjoining : Neighbour(ItemsInMode(list, SortMode::MiddleTime), item, 1);
    }
    ItemStruct* next = nullptr;
    for (ItemStruct* other : list) {
        // The strict comparison keeps the earlier list entry when two items start together.
        if (other->Row == item->Row && other->Start >= item->End() && (!next || other->Start < next->Start))
            next = other;
    }
    return next;
}

ItemStruct* PreviousItemOnRow(const ItemStruct* item, const ItemList& list) {
    // Steps back a frame because the item covers its own start.
    ItemStruct* adjoining = ItemAtRowTime(list, item->Row, item->Start - FramesToMs(1));
    return adjoining ? adjoining : Neighbour(ItemsInMode(list, SortMode::MiddleTime), item, -1);
}

ItemStruct* NextItemAtCursor(const ItemStruct* item, const ItemList& list) {
    return NeighbourAtCursor(item, list, 1);
}

ItemStruct* PreviousItemAtCursor(const ItemStruct* item, const ItemList& list) {
    return NeighbourAtCursor(item, list, -1);
}

bool FindSnapPoint(int fromMs, int toMs, int& snapMs, const ItemStruct* dragged, const ItemList& video,
                   const ItemList& audio, int direction, int flags) {
    SnapSearch search(fromMs, toMs, direction, snapMs);
    // Equally near points go to the one offered first: time 0, then video edges, audio edges and
    // markers.
    search.OfferOrigin();
    if (flags & kSnapToVideoItems) search.OfferEdges(video, dragged);
    if (flags & kSnapToAudioItems) search.OfferEdges(audio, dragged);
    if (flags & kSnapToMarkers) {
        // Markers skip the window test, but the starting distance bounds them: for 100 to 200, a
        // marker at 90 is 60 from the middle and fails against 51.
        for (const MarkerStruct& marker : Markers) search.Offer(marker.Time, false);
    }
    return search.FoundEnd();
}

bool ItemHasDescendant(const ItemStruct* target, const ItemStruct* item) {
    // Each effect is visited once, so even a ring of links ends the search.
    const ListLock lock;
    // A copy that grows while it is walked, hence the index and the size read afresh on each pass.
    // If A and B are applied to each other, it goes from A to A, B, and then gains nothing more.
    ItemList reached = item->AppliedEffects;
    for (int i = 0; i < reached.size(); ++i) {
        if (reached[i] == target) return true;
        for (ItemStruct* effect : reached[i]->AppliedEffects) ItemListAddUnique(reached, effect);
    }
    return false;
}

}  // namespace corvel
