/*
 * Carries a drag from the pressed bin row to whichever window takes the drop. The row calls
 * BeginBinDrag, then ContinueBinDrag on each move and EndBinDrag on release; these store the item,
 * window and pointer here and notify the composition and the bins. Receivers then call
 * TrackDragOverBins and DropOnBinRow. DraggedItem stays set after the release, because the posted
 * drop is handled later and still reads it.
 */
#include "editor/bins/drag_drop.h"

#include <algorithm>

#include "editor/bins/bin_frame.h"
#include "editor/bins/item_picture.h"
#include "editor/model/item.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"

namespace corvel {

ItemStruct* DraggedItem = nullptr;
bool BinDragActive = false;

namespace {

HWND sourceWindow = nullptr;
HWND markedRow = nullptr;
POINT lastPointer{};

void MoveInsertionMarkTo(ItemPicture* row) {
    // The marked row is remembered by its window handle. If that window has closed meanwhile, At
    // gives null and no dead object is touched.
    ItemPicture* marked = ItemPicture::At(std::exchange(markedRow, row ? row->Hwnd() : nullptr));
    if (marked && marked != row) marked->ShowInsertionMark(false);
    if (row) row->ShowInsertionMark(true);
}

bool IsInDragOrder(const ItemPicture& row) {
    return row.Frame().view.sortMode == SortMode::DragOrder;
}

}  // namespace

void BeginBinDrag(ItemStruct* item, const BinWindowRecord& from, bool moving) {
    DraggedItem = item;
    BinDragActive = moving;
    sourceWindow = from.window;
    NotifyCompositionAndBins(false, DragBeginMessage(), kBinDragMagic, 0);
}

void ContinueBinDrag(POINT pointer) {
    if (!DraggedItem) return;
    lastPointer = pointer;
    switch (DraggedItem->Source->Kind) {
        case SourceKind::Media: SetCursor(AppCursor(Cursor::DragMedia)); break;
        case SourceKind::Transition: SetCursor(AppCursor(Cursor::DragTransition)); break;
        case SourceKind::Effect: SetCursor(AppCursor(Cursor::DragEffect)); break;
        default: break;
    }
    NotifyCompositionAndBins(false, DragMoveMessage(), kBinDragMagic, 0);
}

void EndBinDrag(POINT pointer) {
    MoveInsertionMarkTo(nullptr);
    lastPointer = pointer;
    // The flag is cleared as it is tested, so a plain click posts no drop and one drag posts just
    // one.
    if (std::exchange(BinDragActive, false))
        NotifyCompositionAndBins(true, DragDroppedMessage(), kBinDragMagic, 0);
}

POINT BinDragPointer() {
    return lastPointer;
}

BinWindowRecord* DragSourceBin() {
    const auto found = std::ranges::find(BinWindows, sourceWindow, &BinWindowRecord::window);
    return found == BinWindows.end() ? nullptr : *found;
}

void TrackDragOverBins(HWND underPointer) {
    ItemPicture* row = ItemPicture::At(underPointer);
    MoveInsertionMarkTo(row && IsInDragOrder(*row) && row->Item() != DraggedItem ? row : nullptr);
}

bool DropOnBinRow(HWND underPointer) {
    const ItemPicture* row = ItemPicture::At(underPointer);
    if (!row) return false;
    const ItemStruct* target = row->Item();
    const bool ontoBin = target && target->Source->IsBin();
    const bool reorders = !ontoBin && row->Frame().window == sourceWindow;
    // These drops change nothing but still return true, as they did land on a row. In its own
    // window an item can be reordered only under drag order, while a drop on a sub-bin there moves
    // it in whatever the sort mode.
    if (!DraggedItem || target == DraggedItem || (reorders && !IsInDragOrder(*row))) return true;

    MoveItemsToBin(Library, target, row->Frame().view.binPath, ItemList(SelectedItems));
    RefreshBinWindows(false);
    return true;
}

}  // namespace corvel
