#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/item_list.h"
#include "editor/model/source.h"

namespace corvel {

// What a bin window shows.
struct BinView {
    std::string filter;   // select mask; "ALL" or empty lets everything pass
    std::string binPath;  // a path that does not begin with a backslash stands for every bin
    SortMode sortMode = SortMode::DragOrder;
};

// Pointers to sources that it does not own, with cached views of their bin items.
// A range-for must not change the list it walks: walk a copy.
class LibraryList {
public:
    using Sources = std::vector<SourceStruct*>;

    Sources::const_iterator begin() const { return sources_.begin(); }
    Sources::const_iterator end() const { return sources_.end(); }
    int size() const { return static_cast<int>(sources_.size()); }
    bool empty() const { return sources_.empty(); }
    SourceStruct* operator[](int index) const { return sources_[index]; }

private:
    friend struct LibraryInternals;
    struct CachedView {
        BinView view;
        ItemList::Items items;
    };

    Sources sources_;
    mutable std::vector<CachedView> views_;
    mutable uint32_t viewsStamp_ = 0;
    mutable int binItemCount_ = 0;
    mutable uint32_t countStamp_ = 0;
};

inline LibraryList Library;  // every source of the project
// Pre-rendered segment files, and those of them that stay on disk when their segment goes.
inline LibraryList RenderedVideo;
inline LibraryList RenderedAudio;
inline LibraryList KeptVideoRenders;
inline LibraryList KeptAudioRenders;

// Adds the source unless the list holds it.
void LibraryListAdd(LibraryList& list, SourceStruct* source);
void LibraryListRemove(LibraryList& list, const SourceStruct* source);
// Forgets the sources without freeing them.
void LibraryListClear(LibraryList& list);
SourceStruct* LibraryListAt(const LibraryList& list, int index);  // null past the end

// Moves every source of `loaded` into `list`; the items of a file that `list` has join its source.
void MergeLibrary(LibraryList& list, LibraryList& loaded);

// The first source that passes the test, or null.
template <class Test>
SourceStruct* FindSource(const LibraryList& list, Test test) {
    for (SourceStruct* source : list) {
        if (test(*source)) return source;
    }
    return nullptr;
}

// Names are compared without regard to case, and an empty name matches nothing.
SourceStruct* FindSourceByName(std::string_view name, const LibraryList& list);
// Prefers sources with pictures, and present names to given ones.
SourceStruct* FindSourceByNames(const LibraryList& list, const FileNames& names);
// The source that stands for the same file, with the same halves.
SourceStruct* FindSourceLike(const LibraryList& list, const SourceStruct* source);
ItemStruct* FindItemBySourceName(std::string_view name, const ItemList& list);

// Views belong to the main thread. They follow every change of a list by themselves; call this after
// changing what they filter or sort by (a bin item's Name, Notes, BinPath or DragOrder).
void MarkLibraryViewStale();

// The view's items in its order. Valid until the next call on the list's views.
const ItemList::Items& BuildLibraryView(const LibraryList& list, const BinView& view);
// The number of items in the view.
int RefreshBinView(const LibraryList& list, const BinView& view);
ItemStruct* BinViewAt(const LibraryList& list, int index, const BinView& view);  // null past the end
int BinViewIndexOf(const LibraryList& list, const ItemStruct* item, const BinView& view);  // 0 when absent

// The same over every bin item in drag order.
int AllViewCount(const LibraryList& list);
ItemStruct* AllViewAt(const LibraryList& list, int index);
int AllViewIndexOf(const LibraryList& list, const ItemStruct* item);

// The n-th bin item, counting sources in order and their items in creation order.
ItemStruct* BinItemAt(const LibraryList& list, int index);

// Adds a new bin item to its source, which is in the list, at the end of the drag order.
void AppendBinItem(LibraryList& list, ItemStruct* item);

bool OrderNumberUsed(const LibraryList& list, int number);
// Moves the bin items after this one down by one.
void CloseOrderGap(LibraryList& list, const ItemStruct* item);
// Gives a bin item the number, moving up those that have it or a larger one.
void InsertOrderNumber(LibraryList& list, int number, ItemStruct* item);

// Drops items before `target` (or into it, when it is a bin); without a target, at the end of the bin
// `windowBinPath`, or of the root when there is no such bin.
void MoveItemsToBin(LibraryList& list, const ItemStruct* target, std::string_view windowBinPath,
                    const ItemList& items);

}  // namespace corvel
