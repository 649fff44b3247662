// Deleting the selected bin items.
#include "callback/texts/bins.h"
#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/model/bins.h"
#include "editor/model/clipboard.h"
#include "editor/model/item.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"

namespace corvel {
namespace {

// The item itself is among those counted, so a count of 1 means that no other bin item shares its
// source.
bool IsLastOfSource(const ItemStruct& item) {
    return CountBinItems(item.Source->Items) < 2;
}

std::string AboutSubject(TextId text, const std::string& subject) {
    return MyLoadString(text) + ("\n\n" + subject);
}

std::string QuestionFor(const ItemStruct& item) {
    const SourceStruct& source = *item.Source;
    if (source.IsBin()) return AboutSubject(Text::AskRemoveBin, item.Name);
    // Use on the composition matters only for the last bin item, because only its removal frees
    // the source.
    const bool inUse = IsLastOfSource(item) && HasCompositionItem(source.Items);
    return AboutSubject(inUse ? Text::AskDeleteUsedItem : Text::AskDeleteItem,
                        source.FileName[CurrentQuality]);
}

// A single item gets a plain question, which never yields IDCANCEL.
int Ask(const std::string& question) {
    if (SelectedItems.size() > 1) return AskYesToAll(question);
    return AskYesNo(question) ? IDYES : IDNO;
}

void Remove(ItemStruct* item) {
    ProjectModified = true;
    CloseBinWindowsOfBin(*item);
    if (!IsLastOfSource(*item)) {
        DetachItem(item, false);
        FreeItem(item);
        return;
    }
    SourceStruct* source = item->Source;
    PrepareItemRemoval(item);
    // Both may refer to the source's other items.
    ClearUndo();
    ClearClipboard();
    // The source leaves the library before it is freed, so the list never holds a dead pointer.
    LibraryListRemove(Library, source);
    FreeSource(source, false);
}

// A refused item also leaves SelectedItems. Of two selected items, refusing the first therefore
// makes Ask put the plain question for the second.
void Spare(ItemStruct* item) {
    item->Selected = item->Current = false;
    ItemListRemove(SelectedItems, item);
    RepaintBinRow(item);
}

// Collected beforehand, because Remove changes the lists walked here.
ItemList::Items SelectedBinItems() {
    ItemList::Items items;
    for (const SourceStruct* source : Library) {
        for (ItemStruct* item : source->Items) {
            if (item->Selected && !item->OnComposition) items.push_back(item);
        }
    }
    return items;
}

}  // namespace

void DeleteBinItem() {
    // Lives outside the loop so that "yes to all" carries over to the later items.
    int answer = IDNO;
    for (ItemStruct* item : SelectedBinItems()) {
        if (item->Source->IsBin() && !IsBinEmpty(*item)) {
            ShowOkDialog(AboutSubject(Text::BinIsNotEmpty, item->Name));
            continue;
        }
        if (answer != kYesToAll) answer = Ask(QuestionFor(*item));
        if (answer == IDCANCEL) return;
        if (answer != IDYES && answer != kYesToAll) {
            Spare(item);
            continue;
        }
        // Previews must let go before the item is freed; if they cannot be cancelled, the deletion
        // ends here.
        if (!CancelPreviewRequests()) return;
        Remove(item);
    }
}

}  // namespace corvel
