// How bins nest. All bins are items of one source; an item lies in the bin whose inner path is its BinPath.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "editor/model/item.h"
#include "editor/model/library.h"

namespace corvel {

// The file name of the bins' source. Stored in project files.
inline constexpr char kBinMarkerName[] = "FolderFilename Unique&& & *__";

// The longest that a project file holds.
inline constexpr size_t kMaxBinPathLength = 999;

// The BinPath of the items inside the bin.
std::string InnerBinPath(const ItemStruct& bin);

// The bin of Library that has this inner path; null for the root.
ItemStruct* FindBinItemByPath(std::string_view path);

bool IsBinEmpty(const ItemStruct& bin);

// An id that no bin has had since the editor started.
std::string NewBinId();

// Keeps NewBinId from giving an id that a loaded item has.
void UpdateBinIdCounter(std::string_view ownBinId);

// Numbers the bin items from 0, without gaps, in their drag order.
void RenumberBinItems(const LibraryList& list);

// The first bin item that passes the test, or null.
template <class Test>
ItemStruct* FindBinItem(const LibraryList& list, Test test) {
    for (const SourceStruct* source : list) {
        for (ItemStruct* item : source->Items) {
            if (!item->OnComposition && test(*item)) return item;
        }
    }
    return nullptr;
}

}  // namespace corvel
