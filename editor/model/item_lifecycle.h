// Taking items and sources out of the project. Main thread only.
#pragma once

#include "editor/model/item.h"
#include "editor/model/library.h"

namespace corvel {

// Takes the item out of every list and link and destroys its window; the record stays valid and remembers
// its partner. refresh: bring playback up to date over its span.
void DetachItem(ItemStruct* item, bool refresh);
// Puts a detached composition item back, without its effect links.
void ReaddItem(ItemStruct* item);

// Tells the playback devices that the item leaves the playlists.
void PrepareItemRemoval(ItemStruct* item);

// Frees an item with its effect instance. Whatever in the model still points at it forgets it.
void FreeItem(ItemStruct* item);
// Frees a source, which the caller has taken out of its list, with its items, readers and module.
// noDetach: refresh no playback and close no gap in the bin order.
void FreeSource(SourceStruct* source, bool noDetach);
void FreeLibraryList(LibraryList& list, bool noDetach);

// Deletes a composition item: into the undo history, or for good while undo is off.
void DeleteItem(ItemStruct* item);
// Deletes every composition item and the markers.
void DeleteCompositionItems();
// Asks about each selected composition item. ripple closes the gap that an item without partner leaves.
void DeleteSelectedItems(bool ripple);

// Drops the rendered sources that `kept` does not name, and deletes their files.
void DeleteUnusedRenders(LibraryList& renders, const LibraryList& kept, bool noDetach);

// Makes no item the current one, and empties the floater.
void ClearCurrentItem();
// Refreshes playback over the item's span on its own track.
void RefreshItemSpan(const ItemStruct* item);

}  // namespace corvel
