/*
 * Keeps lists of item pointers in insertion order and answers questions about other orders and
 * time ranges from indexes built on demand. Two routes outdate an index: changing a list's entries
 * goes through EntriesToChange, which drops that list's indexes, while changing an item's row or
 * times goes through InvalidateItemIndexes, which raises a shared count that the indexes compare
 * at their next use. An index is valid only under ListMutex, so the lookups take a ListLock and
 * hand out an item pointer or a copy.
 */
#include "editor/model/item_list.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <optional>
#include <tuple>

#include "editor/model/item.h"
#include "editor/model/item_order.h"
#include "editor/model/library.h"
#include "libs/win/sync.h"

namespace corvel {
namespace {

using Items = ItemList::Items;

win::Mutex ListMutex;

// How often the rows and the times of each track's items changed. An index remembers the counts that it was
// built at, so an edit outdates the indexes of every list that may hold the item without visiting any.
struct EditCounts {
    uint32_t rows = 0;
    uint32_t times = 0;
};
EditCounts videoEdits;
EditCounts audioEdits;

// A value that is built on first use and again whenever the stamp has changed.
template <class T>
class Cached {
public:
    template <class Build>
    const T& Get(uint64_t stamp, Build build) {
        // The stamp alone cannot show that nothing was built yet, since stamp_ starts at 0 and the
        // first stamp asked for may be 0 too.
        if (!value_ || stamp != stamp_) value_ = build();
        stamp_ = stamp;
        return *value_;
    }

private:
    std::optional<T> value_;
    uint64_t stamp_ = 0;
};

// Sorts pairs of key and position, so items with equal keys keep the list's order. Keys 5, 3, 5
// become (5,0), (3,1), (5,2), and the result takes positions 1, 0, 2.
template <class KeyOf>
Items SortedBy(const Items& items, KeyOf keyOf) {
    std::vector<std::pair<decltype(keyOf(*items[0])), size_t>> keys;
    keys.reserve(items.size());
    for (const ItemStruct* item : items) keys.emplace_back(keyOf(*item), keys.size());
    std::sort(keys.begin(), keys.end());

    Items sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) sorted.push_back(items[key.second]);
    return sorted;
}

// The items in start order under a binary tree of latest ends, which finds those of a time range in
// logarithmic time however long some of them are.
class TimeIndex {
public:
    // Leaves start at slot leafCount_, and node n has the children 2n and 2n+1. Five items give 8
    // leaves and 16 slots, of which 13 to 15 keep INT_MIN and so raise no maximum. An empty list
    // still gets one leaf, so the root in slot 1 exists.
    explicit TimeIndex(const Items& items)
        : byStart_(SortedBy(items, [](const ItemStruct& item) { return std::pair(item.Start, item.Row); })),
          leafCount_(std::bit_ceil(items.size())),
          latestEnds_(2 * leafCount_, INT_MIN) {
        starts_.reserve(items.size());
        for (const ItemStruct* item : byStart_) {
            latestEnds_[leafCount_ + starts_.size()] = item->End();
            starts_.push_back(item->Start);
        }
        for (size_t node = leafCount_ - 1; node > 0; --node) {
            latestEnds_[node] = std::max(latestEnds_[2 * node], latestEnds_[2 * node + 1]);
        }
    }

    const Items& ByStart() const { return byStart_; }
    int LatestEnd() const { return latestEnds_[1]; }

    // Appends the items that start before `startLimit` and end at or after `leastEnd`.
    void Collect(int leastEnd, int startLimit, Items& found) const {
        Collect(1, 0, leafCount_, leastEnd, startLimit, found);
    }

private:
    // Skips a subtree when its first item starts too late, as the later ones then do too, or when
    // its latest end is too early. For spans 0-100, 10-15 and 20-30 with leastEnd 40 and
    // startLimit 25, the left half yields 0-100, and the right half is dropped at once because its
    // latest end is 30.
    void Collect(size_t node, size_t first, size_t count, int leastEnd, int startLimit, Items& found) const {
        if (first >= starts_.size() || starts_[first] >= startLimit || latestEnds_[node] < leastEnd) return;
        if (count == 1) return found.push_back(byStart_[first]);
        // Left before right keeps the results in start order.
        Collect(2 * node, first, count / 2, leastEnd, startLimit, found);
        Collect(2 * node + 1, first + count / 2, count / 2, leastEnd, startLimit, found);
    }

    Items byStart_;
    size_t leafCount_;
    std::vector<int> latestEnds_;
    std::vector<int> starts_;
};

// The earliest time that snaps to a frame after `ms`. Snapping keeps times in order, so comparing with this
// is comparing snapped times, and the indexes need not depend on the frame rate.
int FirstTimeSnappingPast(int ms) {
    // The search window reaches a frame and a millisecond to each side, in 64 bits so that it
    // cannot overflow before it is clamped to int.
    const int64_t frameMs = int64_t{FramesToMs(1)} + 1;
    int64_t low = std::max<int64_t>(ms - frameMs, INT_MIN);
    int64_t high = std::min<int64_t>(ms + frameMs, INT_MAX);
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (SnapToFrame(static_cast<int>(middle)) > ms) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return static_cast<int>(low);
}

ItemStruct* At(const Items& items, int index) {
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

}  // namespace

struct ItemList::Indexes {
    explicit Indexes(const Items& items)
        : hasVideo(std::any_of(items.begin(), items.end(),
                               [](const ItemStruct* item) { return item->IsVideo(); })),
          hasAudio(std::any_of(items.begin(), items.end(),
                               [](const ItemStruct* item) { return item->IsAudio(); })) {}

    // The counts are only incremented, so their sum moves with each edit that matters here. After
    // 3 video and 2 audio edits a mixed list gets 5, but a video-only list gets 3, which further
    // audio edits leave alone.
    uint64_t Edits(uint32_t EditCounts::*kind) const {
        return uint64_t{hasVideo ? videoEdits.*kind : 0} + (hasAudio ? audioEdits.*kind : 0);
    }
    uint64_t TimeEdits() const { return Edits(&EditCounts::times); }
    uint64_t AllEdits() const { return TimeEdits() + Edits(&EditCounts::rows); }

    bool hasVideo;
    bool hasAudio;
    Cached<Items> byRow;
    Cached<TimeIndex> byTime;
    Cached<Items> byEnd;
    Cached<Items> byMode;
};

// The caller holds ListMutex for as long as it uses a result.
struct ItemListInternals {
    static const Items& Entries(const ItemList& list) { return list.entries_; }

    // The indexes go before the caller makes its change. It must not build one again until the
    // change is done, or that index would describe the old entries.
    static Items& EntriesToChange(ItemList& list) {
        list.indexes_.reset();
        if (list.ofSource_) MarkLibraryViewStale();
        return list.entries_;
    }

    static const Items& ByRow(const ItemList& list) {
        auto& indexes = IndexesOf(list);
        return indexes.byRow.Get(indexes.AllEdits(), [&] {
            return SortedBy(list.entries_,
                            [](const ItemStruct& item) { return std::pair(item.Row, item.Start); });
        });
    }

    static const TimeIndex& ByTime(const ItemList& list) {
        auto& indexes = IndexesOf(list);
        return indexes.byTime.Get(indexes.TimeEdits(), [&] { return TimeIndex(list.entries_); });
    }

    static const Items& ByEnd(const ItemList& list) {
        auto& indexes = IndexesOf(list);
        return indexes.byEnd.Get(indexes.TimeEdits(), [&] {
            return SortedBy(list.entries_, [](const ItemStruct& item) {
                return std::tuple(item.End(), item.Row, item.Start);
            });
        });
    }

    // Holds one order at a time: the mode fills the low half of the stamp and the library's stamp
    // the high half. Asking for Title and Length in turn therefore sorts at each call.
    static const Items& ByMode(const ItemList& list, SortMode mode) {
        return IndexesOf(list).byMode.Get(uint64_t{LibraryStamp()} << 32 | static_cast<uint32_t>(mode), [&] {
            ItemSorter sorter(mode);
            for (ItemStruct* item : list) sorter.Add(item);
            return sorter.Sorted();
        });
    }

private:
    // Writes to the mutable indexes_ even for a const list, which is why lookups need the lock as
    // well.
    static ItemList::Indexes& IndexesOf(const ItemList& list) {
        if (!list.indexes_) list.indexes_ = std::make_unique<ItemList::Indexes>(list.entries_);
        return *list.indexes_;
    }
};

using Internals = ItemListInternals;

ListLock::ListLock() : held_(ListMutex.Acquire(INFINITE)) {}

ListLock::ListLock(int timeoutMs) : held_(ListMutex.Acquire(timeoutMs)) {}

ListLock::~ListLock() {
    if (held_) ListMutex.Release();
}

ItemList::ItemList() = default;

ItemList::ItemList(Items items) : entries_(std::move(items)) {}

// Copies the entries alone: the copy builds its own indexes, and its ofSource_ stays false, so
// changing it does not outdate the bin views.
ItemList::ItemList(const ItemList& other) {
    const ListLock lock;
    entries_ = other.entries_;
}

ItemList& ItemList::operator=(const ItemList& other) {
    const ListLock lock;
    Internals::EntriesToChange(*this) = other.entries_;
    return *this;
}

ItemList::~ItemList() = default;

ItemList& CompositionListOf(const ItemStruct* item) {
    return item->IsAudio() ? AudioItems : VideoItems;
}

void ItemListAdd(ItemList& list, ItemStruct* item) {
    ItemListInsert(list, INT_MAX, item);
}

void ItemListAddUnique(ItemList& list, ItemStruct* item) {
    // Held over both the test and the insertion, so that no other thread can add the item in
    // between.
    const ListLock lock;
    if (!ItemListContains(item, list)) ItemListAdd(list, item);
}

void ItemListInsert(ItemList& list, int index, ItemStruct* item) {
    const ListLock lock;
    Items& entries = Internals::EntriesToChange(list);
    // An index of -1 goes to the front, and the INT_MAX from ItemListAdd becomes the size, which
    // appends.
    entries.insert(entries.begin() + std::clamp(index, 0, list.size()), item);
}

void ItemListRemove(ItemList& list, const ItemStruct* item) {
    const ListLock lock;
    const auto found = std::find(list.begin(), list.end(), item);
    // The iterator stays valid because EntriesToChange drops only the indexes. An absent item
    // costs no rebuild; of duplicates, the first goes.
    if (found != list.end()) Internals::EntriesToChange(list).erase(found);
}

void ItemListClear(ItemList& list) {
    const ListLock lock;
    Internals::EntriesToChange(list) = Items();
}

void ItemListKeepCommon(const ItemList& keep, ItemList& list) {
    const ListLock lock;
    std::erase_if(Internals::EntriesToChange(list),
                  [&](const ItemStruct* item) { return !ItemListContains(item, keep); });
}

bool ItemListContains(const ItemStruct* item, const ItemList& list) {
    const ListLock lock;
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool ItemListContainsAny(const ItemList& list, const ItemList& items) {
    const ListLock lock;
    return std::find_first_of(list.begin(), list.end(), items.begin(), items.end()) != list.end();
}

int ItemListIndexOf(const ItemList& list, const ItemStruct* item) {
    const ListLock lock;
    return static_cast<int>(std::find(list.begin(), list.end(), item) - list.begin());
}

ItemStruct* ItemListAt(const ItemList& list, int index) {
    const ListLock lock;
    return At(Internals::Entries(list), index);
}

ItemStruct* ItemListAtByRow(const ItemList& list, int index) {
    const ListLock lock;
    return At(Internals::ByRow(list), index);
}

ItemStruct* ItemListAtByStart(const ItemList& list, int index) {
    const ListLock lock;
    return At(Internals::ByTime(list).ByStart(), index);
}

ItemStruct* ItemListAtByEnd(const ItemList& list, int index) {
    const ListLock lock;
    return At(Internals::ByEnd(list), index);
}

ItemStruct* ItemListAtInMode(const ItemList& list, int index, SortMode mode) {
    const ListLock lock;
    return At(Internals::ByMode(list, mode), index);
}

Items ItemsByRow(const ItemList& list) {
    const ListLock lock;
    // The copy is complete before the lock is released on return.
    return Internals::ByRow(list);
}

Items ItemsByStart(const ItemList& list) {
    const ListLock lock;
    return Internals::ByTime(list).ByStart();
}

Items ItemsByEnd(const ItemList& list) {
    const ListLock lock;
    return Internals::ByEnd(list);
}

Items ItemsInMode(const ItemList& list, SortMode mode) {
    const ListLock lock;
    return Internals::ByMode(list, mode);
}

void InvalidateItemIndexes(const ItemStruct* item, bool rowChanged, bool timeChanged) {
    const ListLock lock;
    EditCounts& edits = item->IsAudio() ? audioEdits : videoEdits;
    edits.rows += rowChanged;
    edits.times += timeChanged;
    MarkLibraryViewStale();
}

void InvalidateItemListIndexes(ItemList& list) {
    const ListLock lock;
    // Other lists hold the same items.
    for (const ItemStruct* item : list) InvalidateItemIndexes(item);
}

int ItemListStart(const ItemList& list) {
    const ItemStruct* first = ItemListAtByStart(list, 0);
    return first ? first->Start : kOpenEnd;
}

int ItemListEnd(const ItemList& list) {
    const ListLock lock;
    // An empty list is tested first because its tree has INT_MIN at the root.
    return list.empty() ? 0 : Internals::ByTime(list).LatestEnd();
}

void ItemsInRange(const ItemList& list, ItemList& result, int fromMs, int toMs) {
    // Moves the comparison from snapped to raw times: an end snaps past fromMs when it is at least
    // leastEnd, and a start snaps to toMs or earlier when it is below startLimit.
    const int leastEnd = FirstTimeSnappingPast(fromMs);
    const int startLimit = FirstTimeSnappingPast(toMs);
    const ListLock lock;
    // The result must be a different list, since handing out its entries drops its indexes, and
    // Collect is walking those of `list`.
    Internals::ByTime(list).Collect(leastEnd, startLimit, Internals::EntriesToChange(result));
}

}  // namespace corvel
