/*
 * Holds one optional list of items and pastes only duplicates of it, so the same content can be
 * pasted repeatedly. Copying duplicates the selection first, while cutting parks the selected
 * items themselves and shares them with the undo record. Copy, cut, set and clear all end in
 * ReplaceContent, which releases the former content and switches the paste commands. An empty list
 * still counts as content; only a missing one means a clear clipboard.
 */
#include "editor/model/clipboard.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "editor/model/hooks.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/undo.h"
#include "editor/model/undo_record.h"

namespace corvel {
namespace {

// After an undone cut these items are on the composition again, and are pasted from there.
std::optional<ItemList> clipboard;

// The new list is in place before the former items are released, so code reached from the release
// sees the new content.
void ReplaceContent(std::optional<ItemList> items) {
    const std::optional<ItemList> former = std::exchange(clipboard, std::move(items));
    if (former) ReleaseParkedItems(*former);
    hooks::EnablePasteCommands(clipboard.has_value());
}

ItemList CollectSelection() {
    ItemList selection;
    for (ItemStruct* item : VideoItems) {
        if (!item->Selected) continue;
        ItemListAdd(selection, item);
        if (item->Partner) ItemListAdd(selection, item->Partner);
    }
    for (ItemStruct* item : AudioItems) {
        if (item->Selected && !item->Partner) ItemListAdd(selection, item);
    }
    return selection;
}

// Items that lay over one another left one gap between them.
void CloseGaps(const ItemList& cut) {
    struct Gap {
        int start;
        int end;
    };
    std::vector<Gap> gaps;
    for (const ItemStruct* item : ItemsByStart(cut)) {
        // The audio partner, which CollectSelection always adds along with the video item, stands
        // for the pair.
        if (item->IsVideo() && item->Partner) continue;
        if (gaps.empty() || item->Start > gaps.back().end) gaps.push_back({item->Start, item->End()});
        gaps.back().end = std::max(gaps.back().end, item->End());
    }
    // Works from the last gap back, so a shift never moves a gap still to be closed. Cuts at
    // 0-1000, 500-2000 and 3000-4000 leave two gaps: first all after 4000 moves by -1000, then all
    // after 2000 by -2000.
    std::for_each(gaps.rbegin(), gaps.rend(),
                  [](const Gap& gap) { hooks::RippleShiftAfter(gap.end, gap.start - gap.end); });
}

void PlaceClipboardItems(const ItemList& items, int timeMs, int audioRow, int videoRow, bool insert) {
    const int firstStart = ItemListStart(items);
    const int audioShift = audioRow - ItemListFirstRowOfKind(items, true);
    const int videoShift = videoRow - ItemListFirstRowOfKind(items, false);
    // Room is made before the copies join the composition, or they would be shifted too.
    if (insert) hooks::RippleShiftAfter(timeMs, SnapToFrame(ItemListEnd(items)) - firstStart);

    for (ItemStruct* item : items) {
        // The distances between items survive: with the earliest at 1000, an item at 1500 pasted
        // at 5000 lands at 5500, then snaps to a frame.
        item->Start = SnapToFrame(item->Start + timeMs - firstStart);
        item->Row += item->IsAudio() ? audioShift : videoShift;
        InvalidateItemIndexes(item);
        ItemList& list = CompositionListOf(item);
        // Checked before the item is in the list, so it cannot collide with itself.
        if (hooks::FindCollidingItem(item, list)) hooks::RestackRows(item, list);
        ItemListAdd(list, item);
    }
    for (const ItemStruct* item : items) RefreshItemSpan(item);
    hooks::UpdateItemWindows();
}

}  // namespace

const ItemList* CurrentClipboard() {
    return clipboard ? &*clipboard : nullptr;
}

void CopySelection() {
    SetClipboard(DuplicateItems(CollectSelection()));
}

void CutSelection(bool collapse) {
    const ItemList cut = CollectSelection();
    Placement placement = ParkItems(cut);
    if (!cut.empty() && BeginUndoableEdit())
        PushUndo({.type = UndoType::Cut, .group = cut, .placement = std::move(placement)});
    ReplaceContent(cut);
    ClearCurrentItem();
    if (!collapse || cut.empty()) return;
    // Records the positions before the gaps close, so this step can be undone apart from the cut.
    PushMoveUndo(nullptr, nullptr);
    CloseGaps(cut);
}

bool PasteClipboard(int timeMs, int audioRow, int videoRow, bool insert) {
    if (!clipboard) return false;
    const ItemList copies = DuplicateItems(*clipboard);
    if (copies.empty()) return true;
    // The snapshot has to precede the placing, which may shift other items to make room.
    if (BeginUndoableEdit())
        PushUndo({.type = UndoType::Paste, .group = copies, .positions = SnapshotPositions(nullptr)});
    PlaceClipboardItems(copies, timeMs, audioRow, videoRow, insert);
    return true;
}

void SetClipboard(const ItemList& items) {
    ParkItems(items);
    ReplaceContent(items);
}

void ClearClipboard() {
    ReplaceContent(std::nullopt);
}

void ForgetItemInClipboard(const ItemStruct* item) {
    if (clipboard) ItemListRemove(*clipboard, item);
}

}  // namespace corvel
