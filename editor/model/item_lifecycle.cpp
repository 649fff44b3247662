/*
 * Takes items and sources out of the project, either for good or so that they can return, and runs
 * the delete commands built on this. DeleteItem gives a composition item to the undo history when
 * the edit can be undone, and otherwise detaches and frees it. A detached item may keep pointing
 * at its partner, from which ReaddItem restores the pair; rememberingPartners lists such items so
 * that FreeItem can clear their pointers to an item about to go.
 */
#include "editor/model/item_lifecycle.h"

#include <algorithm>
#include <utility>

#include "callback/texts/model.h"
#include "editor/model/bins.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/model/item_parameters.h"
#include "editor/model/markers.h"
#include "editor/model/parking.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/model/undo_record.h"
#include "editor/settings/messages.h"
#include "libs/win/handle.h"

namespace corvel {
namespace {

// Detached items that point at a partner which no longer points back.
ItemList rememberingPartners;

// UnlinkInput shortens the list in hand, so each loop takes the first entry until none is left.
void UnlinkEffects(ItemStruct* item) {
    while (!item->AppliedEffects.empty()) UnlinkInput(item->AppliedEffects[0], item);
    while (!item->InputsA.empty()) UnlinkInput(item, item->InputsA[0]);
    while (!item->InputsB.empty()) UnlinkInput(item, item->InputsB[0]);
}

void ForgetPartnerships(ItemStruct* item) {
    UnlinkPartner(item);
    const ListLock lock;
    ItemListRemove(rememberingPartners, item);
    // UnlinkPartner reaches only the item that this one points to. Detached items point here
    // without being pointed back at, and would keep the address of a freed item.
    for (ItemStruct* detached : rememberingPartners) {
        if (detached->Partner == item) detached->Partner = nullptr;
    }
}

void Deselect(ItemStruct* item) {
    item->Selected = item->Current = false;
    ItemListRemove(SelectedItems, item);
}

std::string DescribeForQuestion(const ItemStruct* item) {
    const SourceKind kind = item->Source->Kind;
    if (kind == SourceKind::Bin) return item->Name;
    return item->Name + MyLoadString(item->IsAudio()                  ? Text::AudioSuffix
                                     : kind == SourceKind::Transition ? Text::TransitionSuffix
                                     : kind == SourceKind::Effect     ? Text::EffectSuffix
                                                                      : Text::VideoSuffix);
}

int AskToDelete(const ItemStruct* item) {
    const std::string description = DescribeForQuestion(item);
    if (SelectedItems.size() < 2)
        return AskMessage(Text::AskRemoveItem, MB_YESNO | MB_ICONQUESTION, description);
    return AskYesToAll(MyLoadString(Text::AskRemoveItem) + ("\n" + description));
}

void DeleteChosenItem(ItemStruct* item, bool ripple) {
    // DeleteItem may free the item, so its times and partner are read first.
    const int start = item->Start;
    const int end = item->End();
    const bool closesGap = ripple && !item->Partner;
    if (item->IsVideo()) PrepareItemRemoval(item);
    DeleteItem(item);
    if (!closesGap) return;
    PushMoveUndo(nullptr, nullptr);
    // An item from 2000 to 5000 gives a shift of -3000 for what follows it.
    hooks::RippleShiftAfter(end, start - end);
}

void AskAndDeleteSelection(bool ripple) {
    // The answer outlives both loops, so a yes to all given for a video item covers the audio
    // items too.
    int answer = IDNO;
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        // This is a list of its own, so deleting items does not disturb the walk.
        ItemList::Items items = ItemsByStart(*list);
        std::erase_if(items, [](const ItemStruct* item) { return !item->Selected; });
        // Going from last to first, a ripple shift moves only what lies after the deleted item,
        // and the times of those still to come hold.
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (answer != kYesToAll) answer = AskToDelete(*item);
            if (answer == IDNO) {
                Deselect(*item);
            } else if (answer == IDYES || answer == kYesToAll) {
                DeleteChosenItem(*item, ripple);
            } else {
                return;
            }
        }
    }
}

}  // namespace

void RemoveItemFromLists(ItemStruct* item) {
    if (!item->OnComposition) {
        hooks::ForgetBinItem(item);
    } else if (item->HasWindow()) {
        hooks::DestroyItemWindow(item);
    }
    Deselect(item);
    if (CurrentItem == item) ClearCurrentItem();
    if (item->OnComposition) ItemListRemove(CompositionListOf(item), item);
    ItemListRemove(item->Source->Items, item);
}

void DetachItem(ItemStruct* item, bool refresh) {
    // The item of a rendered segment has a number of its own list's order.
    const bool inLibrary =
        !item->OnComposition && std::find(Library.begin(), Library.end(), item->Source) != Library.end();
    if (inLibrary) CloseOrderGap(Library, item);
    RemoveItemFromLists(item);
    // Effect links are not remembered as the partner is; ReaddItem does not bring them back.
    UnlinkEffects(item);
    // Only the partner's side is cleared. When both halves are detached in turn, the first to
    // leave remembers the pair.
    if (item->Partner && item->Partner->Partner == item) {
        item->Partner->Partner = nullptr;
        ItemListAdd(rememberingPartners, item);
    }
    if (refresh) RefreshItemSpan(item);
}

void ReaddItem(ItemStruct* item) {
    ItemListRemove(rememberingPartners, item);
    // LinkPartner refuses an item that has a partner, so the remembered pointer is taken out
    // first. If the old partner has been paired anew, the item returns alone.
    LinkPartner(item, std::exchange(item->Partner, nullptr));
    ItemListAddUnique(item->Source->Items, item);
    if (!item->OnComposition) return;
    ItemListAddUnique(CompositionListOf(item), item);
    RefreshItemSpan(item);
}

void PrepareItemRemoval(ItemStruct* item) {
    if (UsesEffectHost(item)) hooks::UnprepareEffectFromPlaylist(item);
    if (item->Source->IsMedia()) hooks::UnprepareMediaFromPlaylist(item);
}

void FreeItem(ItemStruct* item) {
    if (!item) return;
    // Monitor workers must have let go of the item before anything in it changes.
    hooks::CancelPreviewRequests();
    hooks::ForgetPreviewedItem(item);
    if (!item->Parked) RemoveItemFromLists(item);
    UnlinkEffects(item);
    ForgetPartnerships(item);
    ForgetItem(item);
    CloseItemInstance(item);
    delete item;
}

void FreeSource(SourceStruct* source, bool noDetach) {
    if (!source) return;
    hooks::CancelPreviewRequests();
    // Parked items are not in the source's Items, so the loops below would miss them and leave
    // them pointing at a freed source.
    FreeParkedItemsOf(source);

    // All leave before playback is refreshed, so that it is not rebuilt on those still to go.
    const ItemList items = source->Items;
    ItemListClear(source->Items);
    // With noDetach the bins are not renumbered and playback is not refreshed here, but FreeItem
    // still takes each item out of its lists.
    if (!noDetach) {
        for (ItemStruct* item : items) {
            RemoveItemFromLists(item);
            UnlinkEffects(item);
        }
        if (CountBinItems(items) != 0) RenumberBinItems(Library);
        for (const ItemStruct* item : items) {
            if (item->OnComposition) RefreshItemSpan(item);
        }
    }
    for (ItemStruct* item : items) FreeItem(item);

    for (int quality = 0; quality < kQualityCount; ++quality) CloseSourceReaders(source, quality);
    // The module is held until the function returns, so it outlasts the item instances closed
    // above and the source itself.
    const win::Module module(source->Module);
    delete source;
}

void FreeLibraryList(LibraryList& list, bool noDetach) {
    while (!list.empty()) {
        SourceStruct* const source = list[list.size() - 1];
        LibraryListRemove(list, source);
        FreeSource(source, noDetach);
    }
}

void DeleteItem(ItemStruct* item) {
    if (BeginUndoableEdit() && item->OnComposition) return PushDeleteUndo(item);
    DetachItem(item, item->OnComposition);
    FreeItem(item);
}

void DeleteCompositionItems() {
    // The inner loop relies on every DeleteItem call taking the item out of this list.
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        while (!list->empty()) DeleteItem((*list)[0]);
    }
    // The markers are tested before they are cleared, and an earlier modified state is kept.
    ProjectModified |= !Markers.empty();
    Markers.clear();
    hooks::RepaintComposition();
    ClearCurrentItem();
}

void DeleteSelectedItems(bool ripple) {
    AskAndDeleteSelection(ripple);
    ClearCurrentItem();
}

void DeleteUnusedRenders(LibraryList& renders, const LibraryList& kept, bool noDetach) {
    // The loop runs over a copy, since it removes sources from renders.
    for (SourceStruct* source : LibraryList::Sources(renders.begin(), renders.end())) {
        if (FindSourceByNames(kept, source->FileName)) continue;
        // A file that was never opened may not be the render that its name suggests.
        const int quality = source->Open[kThumbnailFiles] ? kThumbnailFiles : kFinalFiles;
        const bool wasOpen = source->Open[quality];
        // The names are taken while the source exists, but the file is deleted only after
        // FreeSource has closed its readers.
        const SourceFile file(*source, quality);
        LibraryListRemove(renders, source);
        FreeSource(source, noDetach);
        if (wasOpen) file.Delete();
    }
}

void ClearCurrentItem() {
    if (CurrentItem) CurrentItem->Current = false;
    CurrentItem = nullptr;
    hooks::CurrentItemCleared();
}

void RefreshItemSpan(const ItemStruct* item) {
    hooks::RefreshPlayback(item->Start, item->End(), item->IsVideo());
}

}  // namespace corvel
