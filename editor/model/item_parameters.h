// Giving a new item its own parameters and effect instance.
#pragma once

#include <memory>

#include "editor/model/item.h"
#include "editor/model/item_lifecycle.h"

namespace corvel {

// An item that is not part of the project yet.
struct ItemFreer {
    void operator()(ItemStruct* item) const { FreeItem(item); }
};
using NewItem = std::unique_ptr<ItemStruct, ItemFreer>;

// Each leaves the item without the thing when it fails; the first two then show a message.
bool CopyParamBlock(ItemStruct* item, const void* block, uint32_t size);
bool CopyFilterParams(ItemStruct* item, HGLOBAL params);
bool CopyPrivateDataFile(ItemStruct* item, const std::string& path);

// Opens the instance of an effect, a transition or a clip's transform; a filter only gets its name.
bool OpenItemInstance(ItemStruct* item);
// Releases whatever of the above the item has.
void CloseItemInstance(ItemStruct* item);

bool UsesEffectHost(const ItemStruct* item);

}  // namespace corvel
