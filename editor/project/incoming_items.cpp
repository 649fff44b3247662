/*
 * Collects what a load creates in lists of its own and hands it to the project in one step; the
 * destructor frees what the source lists still hold.
 */
#include "editor/project/incoming_items.h"

#include "editor/model/item_lifecycle.h"

namespace corvel {
namespace {

void MoveSources(LibraryList& from, LibraryList& to) {
    for (SourceStruct* source : from) LibraryListAdd(to, source);
    // Without this the destructor would free sources that the project's list now holds too.
    LibraryListClear(from);
}

}  // namespace

IncomingItems::~IncomingItems() {
    for (LibraryList* list : {&library, &renderedVideo, &renderedAudio}) FreeLibraryList(*list, true);
}

ItemStruct* IncomingItems::Add(SourceStruct* source, ItemRequest request) {
    request.videoList = &video;
    request.audioList = &audio;
    return AddItemFromSource(library, source, request);
}

void IncomingItems::Commit(ItemList& videoTarget, ItemList& audioTarget) {
    MergeLibrary(Library, library);
    MoveSources(renderedVideo, RenderedVideo);
    MoveSources(renderedAudio, RenderedAudio);
    for (ItemStruct* item : video) ItemListAdd(videoTarget, item);
    for (ItemStruct* item : audio) ItemListAdd(audioTarget, item);
}

}  // namespace corvel
