#pragma once

#include <memory>
#include <vector>

namespace corvel {

struct ItemStruct;

// Holds ListMutex, which guards every list and its indexes against the worker threads. Re-entrant.
// The list operations take it themselves; hold it to keep the lists still across several of them.
class ListLock {
public:
    ListLock();
    explicit ListLock(int timeoutMs);  // test the lock: it is not held after a time-out
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ~ListLock();

    explicit operator bool() const { return held_; }

private:
    bool held_ = true;
};

// The values are the command ids of a bin's "Sort by" menu. Any other value leaves the order as it is.
enum class SortMode {
    None = 0,
    Title = 268,
    DragOrder = 269,
    Type = 270,
    Length = 271,
    Date = 272,
    ResultTime = 273,
    MiddleTime = 274,
    SourceTime = 275,
};

// Pointers to items that it does not own, in insertion order, with other orders built on demand.
// A range-for must not change the list it walks: walk a copy (`for (auto* item : ItemList(list))`).
class ItemList {
public:
    using Items = std::vector<ItemStruct*>;

    ItemList();
    ItemList(Items items);
    ItemList(const ItemList& other);
    ItemList& operator=(const ItemList& other);
    ~ItemList();

    Items::const_iterator begin() const { return entries_.begin(); }
    Items::const_iterator end() const { return entries_.end(); }
    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    ItemStruct* operator[](int index) const { return entries_[index]; }

private:
    friend struct ItemListInternals;
    friend struct SourceStruct;
    struct Indexes;

    Items entries_;
    mutable std::unique_ptr<Indexes> indexes_;
    bool ofSource_ = false;  // a change to it outdates the bin views
};

inline ItemList VideoItems;     // the composition's video-track items
inline ItemList AudioItems;     // the composition's audio-track items
inline ItemList SelectedItems;  // on the composition or in bins

// VideoItems or AudioItems, by the item's track.
ItemList& CompositionListOf(const ItemStruct* item);

void ItemListAdd(ItemList& list, ItemStruct* item);
void ItemListAddUnique(ItemList& list, ItemStruct* item);
// Inserts before `index`, or appends when the list is not that long.
void ItemListInsert(ItemList& list, int index, ItemStruct* item);
void ItemListRemove(ItemList& list, const ItemStruct* item);
void ItemListClear(ItemList& list);
// Removes from `list` every item that `keep` does not hold.
void ItemListKeepCommon(const ItemList& keep, ItemList& list);

bool ItemListContains(const ItemStruct* item, const ItemList& list);
bool ItemListContainsAny(const ItemList& list, const ItemList& items);
// The list's size when the item is absent.
int ItemListIndexOf(const ItemList& list, const ItemStruct* item);

// All of these give null for an index out of range.
ItemStruct* ItemListAt(const ItemList& list, int index);
ItemStruct* ItemListAtByRow(const ItemList& list, int index);  // by row, then start
ItemStruct* ItemListAtByStart(const ItemList& list, int index);
ItemStruct* ItemListAtByEnd(const ItemList& list, int index);
ItemStruct* ItemListAtInMode(const ItemList& list, int index, SortMode mode);

// A whole order as a copy, which stays as it is while the items are edited.
ItemList::Items ItemsByRow(const ItemList& list);
ItemList::Items ItemsByStart(const ItemList& list);
ItemList::Items ItemsByEnd(const ItemList& list);
ItemList::Items ItemsInMode(const ItemList& list, SortMode mode);

// Call after changing an item's Row (rowChanged) or its Start, In or Out (timeChanged).
void InvalidateItemIndexes(const ItemStruct* item, bool rowChanged = true, bool timeChanged = true);
// The same for one list, whichever of its items changed.
void InvalidateItemListIndexes(ItemList& list);

// What ItemListFirstRowOfKind answers for a list without an item of that kind.
inline constexpr int kNoRow = 32000;

int ItemListHighestRow(const ItemList& list);  // these three give 0 for an empty list
int ItemListLowestRow(const ItemList& list);
int ItemListFirstRowOfKind(const ItemList& list, bool audio);
int ItemListStart(const ItemList& list);  // kOpenEnd for an empty list
int ItemListEnd(const ItemList& list);    // 0 for an empty list

int CountBinItems(const ItemList& list);
bool HasCompositionItem(const ItemList& list);

// Appends, in start order, the items whose frame-snapped start is at most toMs and end is after fromMs.
void ItemsInRange(const ItemList& list, ItemList& result, int fromMs, int toMs);
// Appends the items that feed no other item of the list; video items only while they are switched on.
void TopmostItems(const ItemList& list, ItemList& result);

// The first item of the row whose frame-snapped span covers the time.
ItemStruct* ItemAtRowTime(const ItemList& list, int row, int ms);
// Null when no item or several cover the time.
ItemStruct* UniqueItemAtTime(const ItemList& list, int ms);

// The adjoining item of the row, else the neighbour in middle-time order on any row.
// With sameRowOnly: the row's first item that starts at or after this one's end.
ItemStruct* NextItemOnRow(const ItemStruct* item, const ItemList& list, bool sameRowOnly);
ItemStruct* PreviousItemOnRow(const ItemStruct* item, const ItemList& list);

// The neighbour, in row order, among the items stacked at the cursor (or over the item's own span).
ItemStruct* NextItemAtCursor(const ItemStruct* item, const ItemList& list);
ItemStruct* PreviousItemAtCursor(const ItemStruct* item, const ItemList& list);

// Writes to snapMs the item edge, marker or time 0 nearest the middle of the window, and leaves it alone
// when there is none. Answers whether that point is an item's end. Items whose partner is `dragged` are
// passed over. direction 1 looks only before the middle, -1 only after it. flags: the kSnapTo preferences.
bool FindSnapPoint(int fromMs, int toMs, int& snapMs, const ItemStruct* dragged, const ItemList& video,
                   const ItemList& audio, int direction, int flags);

// Whether `target` is applied to `item`, directly or through other effects.
bool ItemHasDescendant(const ItemStruct* target, const ItemStruct* item);

}  // namespace corvel
