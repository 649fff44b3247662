// What the model asks of the timeline.
#include "editor/composition/edit_operations.h"
#include "editor/composition/fades.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/model/hooks.h"
#include "editor/model/item.h"

namespace corvel {

// Tests the item where it lies now, with its own row, start and end.
ItemStruct* hooks::FindCollidingItem(const ItemStruct* item, const ItemList& list) {
    return corvel::FindCollidingItem(item, item->Row, item->Start, item->End(), list);
}

void hooks::RestackRows(ItemStruct* item, ItemList& list) {
    // The corvel:: prefix matters here and in the hooks below that share a name with the function
    // they call: the plain name would find the hook itself.
    corvel::RestackRows(item, list);
}

void hooks::RippleShiftAfter(int timeMs, int deltaMs) {
    corvel::RippleShiftAfter(timeMs, deltaMs);
}

void hooks::RippleShiftBefore(int timeMs, int deltaMs) {
    corvel::RippleShiftBefore(timeMs, deltaMs);
}

void hooks::TrimItemOut(ItemStruct* item, int deltaMs) {
    TrimItem(item, Edge::Out, deltaMs);
}

void hooks::AudioCrossfade(ItemStruct* a, ItemStruct* b) {
    corvel::AudioCrossfade(a, b);
}

void hooks::PlaceItemWindow(ItemStruct* item) {
    corvel::PlaceItemWindow(item);
}

// Goes to RedrawItemPicture rather than RepaintItem, so the picture is read afresh and not just
// painted again.
void hooks::RedrawItemWindow(ItemStruct* item) {
    RedrawItemPicture(item);
}

void hooks::DestroyItemWindow(ItemStruct* item) {
    corvel::DestroyItemWindow(item);
}

void hooks::UpdateItemWindows() {
    corvel::UpdateItemWindows();
}

// The ruler is invalidated separately from the sections, so both calls are needed.
void hooks::RepaintComposition() {
    RedrawSections();
    InvalidateTimeRuler();
}

void hooks::RebuildCompositionWindow() {
    // The windows go first, so that the refreshed view starts without any and none is carried
    // over.
    DestroyItemWindows();
    RefreshTimeView();
}

void hooks::CurrentItemCleared() {
    AnnounceCurrentItem();
}

}  // namespace corvel
