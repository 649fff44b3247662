#pragma once

#include "editor/model/item_creation.h"
#include "libs/win/handle.h"

namespace corvel {

// Sources and items that are being read from a file. The project and its undo history know nothing of them
// before Commit; without it they are freed, and no file is deleted.
struct IncomingItems : win::Pinned {
    ~IncomingItems();

    ItemStruct* Add(SourceStruct* source, ItemRequest request);
    void Commit(ItemList& videoTarget, ItemList& audioTarget);

    LibraryList library, renderedVideo, renderedAudio;
    ItemList video, audio;
};

}  // namespace corvel
