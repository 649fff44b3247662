// Photoshop-compatible filters: effect items whose source is of type "8BF" or "EFF".
#pragma once

#include "pluginhost/include/effects.h"

namespace corvel {

struct ItemStruct;

// Reads the filter's menu name into the item's Name.
void ReadFilterName(ItemStruct* item);

// Frees the data that the filter keeps for the item.
void FreeFilterData(ItemStruct* item);

// Filters the record's 32-bit inputs into its output, on any thread. False when the output was not filled.
bool RunFilter(ItemStruct* item, VideoEffectStruct& record);

}  // namespace corvel
