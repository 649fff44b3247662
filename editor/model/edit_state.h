// Where the user is in the project: shared by the commands and all windows. Main thread only.
#pragma once

#include "editor/model/item.h"

namespace corvel {

// The item that the floater, the item menus and the keyboard commands act on. The model clears it when
// that item leaves the project.
inline ItemStruct* CurrentItem = nullptr;

inline SourceKind CurrentItemKind() {
    return CurrentItem ? CurrentItem->Source->Kind : SourceKind::None;
}

// While set, an edit acts on one item and not on its partner.
inline bool SingleItemEdit = false;

// The current position, in frames at the project's rate.
inline int CursorFrame = 0;

// The stretch selected on the time ruler, in ms.
inline int SelectionStart = 0;
inline int SelectionEnd = 1000;

// From 0 (fastest backwards) to 14 (fastest forwards).
inline constexpr int kShuttleStopped = 7;
inline int ShuttleLevel = kShuttleStopped;

}  // namespace corvel
