/*
 * A bin tree exists only in path strings, so finding a bin and testing whether it is empty both
 * compare paths across the items of Library. New bin ids come from a counter that loading moves
 * past ids already in use.
 */
#include "editor/model/bins.h"

#include <algorithm>
#include <climits>

#include "editor/model/item.h"
#include "editor/model/library.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

int64_t binIdCounter = 0;

}  // namespace

std::string InnerBinPath(const ItemStruct& bin) {
    return bin.BinPath + bin.OwnBinId + "\\";
}

ItemStruct* FindBinItemByPath(std::string_view path) {
    return FindBinItem(
        Library, [&](const ItemStruct& item) { return item.Source->IsBin() && InnerBinPath(item) == path; });
}

// Items in nested bins count too, as their paths start with this one. The closing backslash keeps
// "LibName 1" from matching "LibName 10".
bool IsBinEmpty(const ItemStruct& bin) {
    const std::string path = InnerBinPath(bin);
    return !FindBinItem(Library,
                        [&](const ItemStruct& item) { return media::StartsWithNoCase(item.BinPath, path); });
}

void RenumberBinItems(const LibraryList& list) {
    int number = 0;
    for (ItemStruct* item : BuildLibraryView(list, {})) item->DragOrder = number++;
    MarkLibraryViewStale();
}

std::string NewBinId() {
    return "LibName " + std::to_string(binIdCounter++);
}

// An id without a number counts as 0. The cap keeps the + 1 within range, and the counter never
// goes down.
void UpdateBinIdCounter(std::string_view ownBinId) {
    const size_t blank = ownBinId.find(' ');
    const int64_t number =
        blank == ownBinId.npos ? 0 : media::ParseInteger(ownBinId.substr(blank)).value_or(0);
    binIdCounter = std::max(binIdCounter, std::min<int64_t>(number, INT_MAX) + 1);
}

}  // namespace corvel
