// Adding, dragging and deleting the points of opacity, volume and pan graphs with the right button.
#pragma once

#include <windows.h>

#include <vector>

namespace corvel {

struct ItemStruct;

// The slots of the graphs that the item's window shows.
std::vector<int> ShownGraphs(const ItemStruct* item);

// A right press at a point of the item's section. False when no graph has a use for it.
bool EditGraphAt(ItemStruct* item, POINT point, UINT keys);

}  // namespace corvel
