/*
 * Maintains lists of sources and answers searches and ordered views over the bin items that those
 * sources hold. A view is collected through ItemSorter, then cached with the library stamp;
 * MarkLibraryViewStale changes the stamp, so the next request drops the cached views and the bin
 * item count is taken again. Drag order is a numbering across the whole list, which the functions
 * at the end keep dense by closing a gap and opening another. Code that changes DragOrder or
 * BinPath therefore has to mark the views stale before they are read again.
 */
#include "editor/model/library.h"

#include <algorithm>
#include <utility>

#include "callback/texts/bins.h"
#include "callback/texts/model.h"
#include "editor/model/bins.h"
#include "editor/model/item.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/item_order.h"
#include "editor/model/project.h"
#include "editor/model/select_mask.h"
#include "editor/settings/messages.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr size_t kMostCachedViews = 16;
constexpr int kPrefetchDistance = 8;

// Adds `delta` to the number of each bin item at or above `from`. With from 3 and delta 1, the
// numbers 2, 3, 4 become 2, 4, 5.
void ShiftOrderNumbers(const LibraryList& list, int from, int delta) {
    for (const SourceStruct* source : list) {
        for (ItemStruct* item : source->Items) {
            if (!item->OnComposition && item->DragOrder >= from) item->DragOrder += delta;
        }
    }
    MarkLibraryViewStale();
}

bool NameMatches(std::string_view wanted, std::string_view name) {
    return !wanted.empty() && media::EqualNoCase(wanted, name);
}

// Compares slot with slot: a final name does not match a thumbnail name here, whereas HasFile
// accepts its one name in either slot.
bool EitherNameMatches(const FileNames& wanted, const FileNames& names) {
    return NameMatches(wanted[0], names[0]) || NameMatches(wanted[1], names[1]);
}

bool HasFile(const SourceStruct& source, std::string_view name) {
    return NameMatches(name, source.FileName[0]) || NameMatches(name, source.FileName[1]);
}

// Compares the final names, or the thumbnail names when `wanted` has no other.
bool SameMainName(const FileNames& wanted, const FileNames& names) {
    const int quality =
        wanted[kFinalFiles].empty() && !wanted[kThumbnailFiles].empty() ? kThumbnailFiles : kFinalFiles;
    // Unlike NameMatches, this lets two empty names count as equal, which clips without names rely
    // on to reach the tape comparison.
    return media::EqualNoCase(wanted[quality], names[quality]);
}

// Clips that still wait on tape may have no names, or equal ones: their stretches of tape tell them apart.
bool IsSameMedia(const SourceStruct& wanted, const SourceStruct& source) {
    if (!source.IsMedia() || source.HasVideo != wanted.HasVideo || source.HasAudio != wanted.HasAudio)
        return false;
    if (!SameMainName(wanted.FileName, source.FileName) || !SameMainName(wanted.GivenName, source.GivenName))
        return false;
    // Matching names settle it when either wanted file is open or there is no timecode to compare.
    // Otherwise the tape name, start and length decide.
    if (wanted.Open[kFinalFiles] || wanted.Open[kThumbnailFiles] || !wanted.HasTapeTimecode) return true;
    return source.IsStretchOf(wanted.TapeName, wanted.TapeStart, wanted.TapeLength);
}

ItemList::Items CollectView(const LibraryList& list, const BinView& view) {
    const SelectMask mask(view.filter);
    // The default BinView has an empty path, so it covers every bin.
    const bool everyBin = !view.binPath.starts_with('\\');
    // MiddleTime sorts by the Start and Row of items on the composition, and those are skipped
    // below, so the view keeps the order of collection instead. The sorter also holds the list
    // lock until this function returns.
    ItemSorter sorter(view.sortMode == SortMode::MiddleTime ? SortMode::None : view.sortMode);
    for (const SourceStruct* source : list) {
        // A source that fails the mask is passed over before its items are touched; the items of
        // the others are tested one by one as well.
        if (!mask.Passes(*source)) continue;
        const ItemList& items = source->Items;
        for (int i = 0; i < items.size(); ++i) {
            // Items lie far apart in memory: ask for those a few steps ahead while this one is looked at.
            if (i + kPrefetchDistance < items.size()) {
                const auto* ahead = reinterpret_cast<const char*>(items[i + kPrefetchDistance]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            ItemStruct* item = items[i];
            if (item->OnComposition) continue;
            if ((everyBin || media::EqualNoCase(item->BinPath, view.binPath)) && mask.Passes(*item))
                sorter.Add(item);
        }
    }
    return sorter.Sorted();
}

std::string DropPath(const ItemStruct* target, std::string_view windowBinPath) {
    // Dropping on a bin means going inside it; dropping on another item means joining the bin
    // where that item lies.
    if (target) return target->Source->IsBin() ? InnerBinPath(*target) : target->BinPath;
    return std::string(FindBinItemByPath(windowBinPath) ? windowBinPath : kRootBinPath);
}

}  // namespace

struct LibraryInternals {
    static LibraryList::Sources& Sources(LibraryList& list) { return list.sources_; }

    static const ItemList::Items& View(const LibraryList& list, const BinView& view) {
        const uint32_t stamp = LibraryStamp();
        // Stores the new stamp and compares the old one in a single step, so the views are cleared
        // once per change. A new list has stamp 0, which LibraryStamp does not return.
        if (std::exchange(list.viewsStamp_, stamp) != stamp) list.views_.clear();
        for (const auto& [known, items] : list.views_) {
            if (known.sortMode == view.sortMode && known.filter == view.filter &&
                known.binPath == view.binPath)
                return items;
        }
        // The front view is the one built longest ago. A hit does not move a view, so at 16 views
        // the oldest goes even if it was just used. Erasing and appending can move the others,
        // which is why a returned reference lasts only until the next call.
        if (list.views_.size() == kMostCachedViews) list.views_.erase(list.views_.begin());
        list.views_.push_back({view, CollectView(list, view)});
        return list.views_.back().items;
    }

    static int BinItemCount(const LibraryList& list) {
        // The count has its own stamp, so it can be reused without building a view.
        if (list.countStamp_ != LibraryStamp()) {
            int count = 0;
            for (const SourceStruct* source : list) count += CountBinItems(source->Items);
            SetBinItemCount(list, count);
        }
        return list.binItemCount_;
    }

    // Stamps the count as current, so a caller that already knows the total spares the next
    // AllViewCount a walk through the sources.
    static void SetBinItemCount(const LibraryList& list, int count) {
        list.binItemCount_ = count;
        list.countStamp_ = LibraryStamp();
    }
};

void LibraryListAdd(LibraryList& list, SourceStruct* source) {
    const ListLock lock;
    if (std::find(list.begin(), list.end(), source) != list.end()) return;
    LibraryInternals::Sources(list).push_back(source);
    // A source without items adds nothing to a view or to the count, so the caches can stay.
    if (!source->Items.empty()) MarkLibraryViewStale();
}

void LibraryListRemove(LibraryList& list, const SourceStruct* source) {
    const ListLock lock;
    std::erase(LibraryInternals::Sources(list), source);
    MarkLibraryViewStale();
}

void LibraryListClear(LibraryList& list) {
    const ListLock lock;
    // Assigning an empty list also drops the cached views and returns both stamps to 0, so nothing
    // cached about the former sources survives.
    list = {};
}

SourceStruct* LibraryListAt(const LibraryList& list, int index) {
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

void MergeLibrary(LibraryList& list, LibraryList& loaded) {
    // Taken before anything is merged, so that loaded items follow the present ones: with 5 bin
    // items here, loaded numbers 0 and 1 become 5 and 6.
    const int offset = AllViewCount(list);
    for (SourceStruct* source : loaded) {
        for (ItemStruct* item : source->Items) item->DragOrder += offset;
        // The list grows during the loop, so a loaded source can also match one that was added
        // from `loaded` a moment before.
        SourceStruct* known = FindSourceLike(list, source);
        if (!known) {
            LibraryListAdd(list, source);
            continue;
        }
        for (ItemStruct* item : source->Items) {
            item->Source = known;
            ItemListAdd(known->Items, item);
        }
        // The items now belong to `known`, so the old source must let go of them before it is
        // freed below.
        ItemListClear(source->Items);
        // The items' effect instances live in the module that their former source loaded.
        if (!known->Module) {
            // The exchange leaves the old source without a module, so freeing it cannot take along
            // the one that `known` now uses. The entries and Query move with the module they
            // belong to.
            known->Module = std::exchange(source->Module, nullptr);
            known->EffectEntries = source->EffectEntries;
            known->Query = source->Query;
        }
        FreeSource(source, true);
    }
    LibraryListClear(loaded);
    MarkLibraryViewStale();
}

SourceStruct* FindSourceByName(std::string_view name, const LibraryList& list) {
    return FindSource(list, [&](const SourceStruct& source) { return HasFile(source, name); });
}

SourceStruct* FindSourceByNames(const LibraryList& list, const FileNames& names) {
    // Makes up to four passes: present names, then given names, among sources that are not media
    // or have video; then both again with sound-only media included. A given name on a video clip
    // thus wins over a present name on a sound-only one.
    for (const bool soundToo : {false, true}) {
        for (const auto field : {&SourceStruct::FileName, &SourceStruct::GivenName}) {
            const auto matches = [&](const SourceStruct& source) {
                return (soundToo || !source.IsMedia() || source.HasVideo) &&
                       EitherNameMatches(names, source.*field);
            };
            if (SourceStruct* found = FindSource(list, matches)) return found;
        }
    }
    return nullptr;
}

SourceStruct* FindSourceLike(const LibraryList& list, const SourceStruct* source) {
    if (source->IsMedia())
        return FindSource(list, [&](const SourceStruct& other) { return IsSameMedia(*source, other); });
    // The present names of `source` are looked up in both fields of the others; its own given
    // names are not used on this path.
    for (const auto field : {&SourceStruct::FileName, &SourceStruct::GivenName}) {
        const auto matches = [&](const SourceStruct& other) {
            return EitherNameMatches(source->FileName, other.*field);
        };
        if (SourceStruct* found = FindSource(list, matches)) return found;
    }
    return nullptr;
}

ItemStruct* FindItemBySourceName(std::string_view name, const ItemList& list) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const ItemStruct* item) { return HasFile(*item->Source, name); });
    return found == list.end() ? nullptr : *found;
}

const ItemList::Items& BuildLibraryView(const LibraryList& list, const BinView& view) {
    return LibraryInternals::View(list, view);
}

int RefreshBinView(const LibraryList& list, const BinView& view) {
    return static_cast<int>(BuildLibraryView(list, view).size());
}

ItemStruct* BinViewAt(const LibraryList& list, int index, const BinView& view) {
    const ItemList::Items& items = BuildLibraryView(list, view);
    return index >= 0 && index < std::ssize(items) ? items[index] : nullptr;
}

int BinViewIndexOf(const LibraryList& list, const ItemStruct* item, const BinView& view) {
    const ItemList::Items& items = BuildLibraryView(list, view);
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

int AllViewCount(const LibraryList& list) {
    return LibraryInternals::BinItemCount(list);
}

ItemStruct* AllViewAt(const LibraryList& list, int index) {
    return BinViewAt(list, index, {});
}

int AllViewIndexOf(const LibraryList& list, const ItemStruct* item) {
    return BinViewIndexOf(list, item, {});
}

ItemStruct* BinItemAt(const LibraryList& list, int index) {
    return BinViewAt(list, index, {.sortMode = SortMode::None});
}

void AppendBinItem(LibraryList& list, ItemStruct* item) {
    // Read before the item joins, because the count is the first free number. With 7 bin items the
    // new one gets 7, and the count is then set to 8 under the stamp that is current after the
    // add.
    item->DragOrder = AllViewCount(list);
    ItemListAdd(item->Source->Items, item);
    LibraryInternals::SetBinItemCount(list, item->DragOrder + 1);
}

bool OrderNumberUsed(const LibraryList& list, int number) {
    return FindBinItem(list, [=](const ItemStruct& item) { return item.DragOrder == number; }) != nullptr;
}

void CloseOrderGap(LibraryList& list, const ItemStruct* item) {
    // The item keeps its own number, which its old successor now shares, so the caller has to
    // renumber or remove it.
    if (!item->OnComposition) ShiftOrderNumbers(list, item->DragOrder + 1, -1);
}

void InsertOrderNumber(LibraryList& list, int number, ItemStruct* item) {
    if (item->OnComposition) return;
    ShiftOrderNumbers(list, number, 1);
    // Assigned after the shift, which may have raised the item's old number too if it is already
    // in the list.
    item->DragOrder = number;
}

void MoveItemsToBin(LibraryList& list, const ItemStruct* target, std::string_view windowBinPath,
                    const ItemList& items) {
    const std::string path = DropPath(target, windowBinPath);
    int place = target ? target->DragOrder : AllViewCount(list);
    // Going through the items in drag order keeps their relative order at the new place.
    for (ItemStruct* item : ItemsInMode(items, SortMode::DragOrder)) {
        if (item->OnComposition) continue;
        // Compared before the gap is closed, since closing it moves the target down by one if the
        // item came from before it.
        const bool fromEarlier = item->DragOrder < place;
        CloseOrderGap(list, item);
        // `place` stays the target's number. Take A0 B1 C2 D3 and drop A and D before C, so place
        // is 2. A comes from earlier and gets 1, giving B0 A1 C2 D3 with place unchanged. D comes
        // from later and gets 2, C moves to 3 and place follows it.
        InsertOrderNumber(list, fromEarlier ? place - 1 : place++, item);
        // A bin item has been renumbered by now like the others, but its BinPath stays.
        if (item->Source->IsBin()) {
            ShowMessage(Text::CannotDragBins, MyLoadString(Text::BinsCaption));
        } else {
            item->BinPath = path;
        }
        // The shifts marked the views before the item's final number and path were written, so
        // they are marked again.
        MarkLibraryViewStale();
        ProjectModified = true;
    }
}

}  // namespace corvel
