// Making items: from a source, or as copies. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "editor/model/item.h"
#include "editor/model/library.h"

namespace corvel {

// Where new items go on the composition.
struct ItemPlace {
    int start = 0;
    int videoRow = 0;
    int audioRow = 0;
};

struct ItemRequest {
    bool place = false;  // put down by the user: make room on the row and wire an effect's inputs
    bool inBin = false;
    int videoRow = 0;  // a negative row leaves that half without an item
    int audioRow = 0;
    int start = 0;
    int in = 0;
    int out = kOpenEnd;
    double speed = 1.0;
    int effectNumber = 0;
    std::string name{};
    ItemList* videoList = &VideoItems;  // items put into any other list get no undo record
    ItemList* audioList = &AudioItems;
    const void* params = nullptr;  // a parameter block to copy
    uint32_t paramsSize = 0;
    int thumbnailMode = 0;
    std::string privateFile{};  // a private data file to copy
    std::string binPath = kRootBinPath;
    // Runs once the items are made, before they join the composition, and answers where they go: what has
    // to move to make room for them moves only when they can be made.
    std::function<ItemPlace()> makeRoom{};
};

// Gives the video item, or the audio item when there is no other. A file with pictures and sound gives
// two partners, each on a source of its own. On failure it shows a message, adds nothing and gives null.
ItemStruct* AddItemFromSource(LibraryList& library, SourceStruct* source, const ItemRequest& request);

// The same for an item that is neither on the composition nor in a bin, and so needs no picture.
ItemStruct* AddUnlistedItem(LibraryList& library, SourceStruct* source, ItemRequest request);

// A full copy with an effect instance of its own, linked to the same inputs and effects. It joins its
// source's Items but no composition list. The partner is copied too unless noPartner is set.
// pushUndo records the copy of a composition item as added. Null on failure.
ItemStruct* DuplicateItem(ItemStruct* item, SourceStruct* newSource, bool noPartner, bool pushUndo);

// Copies of the items, linked among themselves as the originals are and to nothing else.
ItemList DuplicateItems(const ItemList& items);

// Gives a new item everything that the user set on another; it keeps its own times, row and window.
void CopyItemAttributes(ItemStruct* to, const ItemStruct* from);

// A closed copy of the source with copies of its items, in no list.
SourceStruct* CopySource(const SourceStruct* source);
void DuplicateLibrary(LibraryList& target, const LibraryList& from);

}  // namespace corvel
