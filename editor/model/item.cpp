/*
 * Sets a new item's graph switches and keeps partner and input links the same at both ends, so
 * that either item leads to the other.
 */
#include "editor/model/item.h"

#include "editor/model/device_formats.h"

namespace corvel {

ItemStruct::ItemStruct() {
    GraphFlag.fill(true);
    GraphOn2.fill(true);
    // Index 0 is also the opacity graph of a video item, so that one starts visible too.
    GraphOn2[kLeftVolumeGraph] = GraphOn2[kRightVolumeGraph] = false;
    for (int graph = 0; graph <= kRightPanGraph; ++graph) GraphOn[graph] = true;
}

void LinkPartner(ItemStruct* a, ItemStruct* b) {
    if (!a || !b || a->Track == b->Track || a->Partner || b->Partner) return;
    a->Partner = b;
    b->Partner = a;
}

void UnlinkPartner(ItemStruct* item) {
    // After DetachItem the partner no longer points back and may have been paired anew, so only a
    // link that still returns here is cleared.
    if (item->Partner && item->Partner->Partner == item) item->Partner->Partner = nullptr;
    item->Partner = nullptr;
}

void LinkInput(ItemStruct* effect, InputSlot slot, ItemStruct* input) {
    const ListLock lock;
    ItemListAddUnique(slot == InputSlot::A ? effect->InputsA : effect->InputsB, input);
    ItemListAddUnique(input->AppliedEffects, effect);
}

void UnlinkInput(ItemStruct* effect, ItemStruct* input) {
    const ListLock lock;
    ItemListRemove(effect->InputsA, input);
    ItemListRemove(effect->InputsB, input);
    ItemListRemove(input->AppliedEffects, effect);
}

bool IsStereoItem(const ItemStruct* item, int quality) {
    const AudioFormatStruct* own = item->Source->FirstAudioFormat(quality);
    return (own ? own->Channels : AudioPlaylistFormats[quality].Channels) == 2;
}

}  // namespace corvel
