// The left-button drags on an item. Points are in its section, which takes the mouse: the item's own window
// may come and go while the view scrolls.
#pragma once

#include <windows.h>

#include "editor/composition/edit_operations.h"

namespace corvel {

void BeginTrim(ItemStruct* item, Edge edge, POINT press);
void BeginMove(ItemStruct* item, POINT press, bool byStart, bool rowsOnly);
void BeginCut(ItemStruct* item, POINT press);

// Trims the in edge to a release left of the press, and otherwise the out edge.
void BeginPointTrim(ItemStruct* item, POINT press);

}  // namespace corvel
