// The editor's own clipboard of composition items. Main thread only.
#pragma once

#include "editor/model/item_list.h"

namespace corvel {

// What a paste would copy; null while the clipboard is clear. The list may be empty.
const ItemList* CurrentClipboard();

// A selected video item brings its partner; an audio item with a partner comes only that way.
void CopySelection();
// collapse closes the gaps, as an undo record of its own.
void CutSelection(bool collapse);

// Puts copies of the clipboard's items on the composition, the earliest at timeMs and the top ones on the
// given rows. insert makes room by moving everything from timeMs on. False while the clipboard is clear.
bool PasteClipboard(int timeMs, int audioRow, int videoRow, bool insert);

// Makes items that no composition list holds (a merged project's) the clipboard's content and property.
void SetClipboard(const ItemList& items);
void ClearClipboard();

}  // namespace corvel
