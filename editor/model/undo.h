// The undo history: newest first, at most UndoLevel + 1 records. Each record is a toggle that moves to the
// front when it is acted on. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace corvel {

struct ItemStruct;

// Call these whatever UndoLevel is: each also marks the project modified.

// Before any change of times or rows. `named` (or null) gives the menu entry its name.
void PushMoveUndo(ItemStruct* lead, ItemStruct* named);
// The same before moving an edge of the item, named as a trim.
void PushTrimUndo(ItemStruct* named);
// Before editing the item's volume, pan or opacity graphs.
void PushGraphUndo(ItemStruct* item);
// Before changing the item's speed.
void PushSpeedUndo(ItemStruct* item);
// When a composition item is added.
void PushAddUndo(ItemStruct* item);
// When the item is separated from its partner.
void PushSeparateUndo(ItemStruct* item, ItemStruct* partner);
// Takes the item off the composition and keeps it. Does nothing while undo is off: see DeleteItem.
void PushDeleteUndo(ItemStruct* item);

// Called when an edit that pushed a move or trim record is over. When it was refused, or came to nothing,
// the record goes again, and the project's modified mark is as it was before the push.
void ForgetUnchangedEdit();

void ClearUndo();

// Undoes or redoes the record at `position` (0 is the newest) and those in front of it that it depends on,
// then rebuilds the playlists. The caller stops playback before and updates the windows after.
void UndoToLevel(int position);

// Whether the item belongs to a source of RenderedVideo or RenderedAudio.
bool IsRenderedItemHeld(const ItemStruct* item);

// The Undo menu's entry at position p has the command id kFirstUndoId + p.
inline constexpr int kFirstUndoId = 150;
inline constexpr int kUndoIdCount = 16;

struct UndoMenuEntry {
    int id = kFirstUndoId;
    std::string text;  // with its shortcut after a tab
    bool enabled = true;
};

// Never empty: an empty history gives one grayed entry.
std::vector<UndoMenuEntry> UndoMenuEntries();

// The ids of the newest undoable and the newest undone entry; kFirstUndoId when there is none.
int UndoShortcutId();
int RedoShortcutId();

}  // namespace corvel
