// The copies that item_creation.h declares.
#include <unordered_map>

#include "editor/model/item_creation.h"
#include "editor/model/item_parameters.h"
#include "editor/model/undo.h"

namespace corvel {
namespace {

// A copy with parameters and an instance of its own, without links and in no list.
NewItem CopyAlone(const ItemStruct* item, SourceStruct* source) {
    // The struct copy takes over the original's raw pointers, so those that belong to one item
    // alone are cleared before any early return can drop the copy.
    NewItem copy(new ItemStruct(*item));
    copy->Source = source;
    copy->InputsA = copy->InputsB = copy->AppliedEffects = ItemList();
    copy->Partner = nullptr;
    copy->Window = nullptr;
    copy->Selected = copy->Current = copy->Parked = copy->Remembered = false;
    copy->EffectInstance = copy->ParamBlock = copy->FilterParams = nullptr;
    copy->EffectState = 0;
    copy->PrivateDataFile.clear();

    if (!CopyParamBlock(copy.get(), item->ParamBlock, item->ParamBlockSize)) return nullptr;
    if (!CopyFilterParams(copy.get(), item->FilterParams)) return nullptr;
    CopyPrivateDataFile(copy.get(), item->PrivateDataFile);
    if (!UsesEffectHost(copy.get())) return copy;
    // The instance of a media item is only its scale effect, so a clip's copy survives a failed
    // opening, while an effect or transition is given up.
    if (!OpenItemInstance(copy.get()) && !source->IsMedia()) return nullptr;

    // Opening names an item after its effect.
    if (!source->IsFilterModule()) {
        copy->Name = item->Name;
        copy->Notes = item->Notes;
    }
    return copy;
}

// Makes `to` feed the effects that `from` feeds.
void CopyEffectLinks(ItemStruct* to, const ItemStruct* from) {
    // LinkInput changes the effect's slots and the AppliedEffects of `to`, not the list walked
    // here. An effect that takes `from` in both slots gets `to` in both.
    for (ItemStruct* effect : from->AppliedEffects) {
        if (ItemListContains(from, effect->InputsA)) LinkInput(effect, InputSlot::A, to);
        if (ItemListContains(from, effect->InputsB)) LinkInput(effect, InputSlot::B, to);
    }
}

ItemStruct* JoinProject(NewItem made, const ItemStruct* original, bool pushUndo) {
    ItemStruct* const copy = made.release();
    CopyEffectLinks(copy, original);
    for (ItemStruct* input : original->InputsA) LinkInput(copy, InputSlot::A, input);
    for (ItemStruct* input : original->InputsB) LinkInput(copy, InputSlot::B, input);
    ItemListAdd(copy->Source->Items, copy);
    if (pushUndo && copy->OnComposition) PushAddUndo(copy);
    return copy;
}

}  // namespace

ItemStruct* DuplicateItem(ItemStruct* item, SourceStruct* newSource, bool noPartner, bool pushUndo) {
    const auto copyOf = [=](const ItemStruct* original) {
        return CopyAlone(original, newSource ? newSource : original->Source);
    };
    const ItemStruct* const partner = noPartner ? nullptr : item->Partner;
    // Both copies are finished before either joins the project, so when the partner cannot be
    // copied, no list or link has changed yet.
    NewItem copy = copyOf(item);
    NewItem partnerCopy = copy && partner ? copyOf(partner) : nullptr;
    if (!copy || (partner && !partnerCopy)) return nullptr;

    ItemStruct* const result = JoinProject(std::move(copy), item, pushUndo);
    if (partner) {
        // The partner's copy starts with the new item even when the two originals start at
        // different times.
        partnerCopy->Start = result->Start;
        LinkPartner(result, JoinProject(std::move(partnerCopy), partner, pushUndo));
    }
    return result;
}

ItemList DuplicateItems(const ItemList& items) {
    std::unordered_map<const ItemStruct*, ItemStruct*> copyOf;
    ItemList copies;
    for (const ItemStruct* item : items) {
        // An item that cannot be copied gets no entry in the map, so the second pass drops the
        // links to it.
        ItemStruct* const copy = CopyAlone(item, item->Source).release();
        if (!copy) continue;
        copyOf[item] = copy;
        ItemListAdd(copies, copy);
        ItemListAdd(copy->Source->Items, copy);
    }
    // Links can point to items further on in the list, so this pass needs the finished map.
    for (const auto& [item, copy] : copyOf) {
        for (const auto links : {&ItemStruct::InputsA, &ItemStruct::InputsB, &ItemStruct::AppliedEffects}) {
            for (const ItemStruct* linked : item->*links) {
                // Each end adds its own side, so LinkInput is not used. With clip C feeding effect
                // E, C's turn puts the copy of E into AppliedEffects and E's turn puts the copy of
                // C into InputsA.
                if (copyOf.contains(linked)) ItemListAdd(copy->*links, copyOf.at(linked));
            }
        }
        // Null is never a key of the map, so an item without a partner gives a copy without one.
        if (copyOf.contains(item->Partner)) copy->Partner = copyOf.at(item->Partner);
    }
    return copies;
}

void CopyItemAttributes(ItemStruct* to, const ItemStruct* from) {
    to->DragOrder = from->DragOrder;
    to->PictureFlag = from->PictureFlag;
    to->CropH = from->CropH;
    to->CropV = from->CropV;
    to->EdgeMode = from->EdgeMode;
    to->Speed = from->Speed;
    to->OwnMarkers = from->OwnMarkers;
    to->Graphs = from->Graphs;
    to->GraphFlag = from->GraphFlag;
    to->GraphOn = from->GraphOn;
    to->GraphOn2 = from->GraphOn2;
    to->GraphsFlag = from->GraphsFlag;
    to->StereoFlag = from->StereoFlag;
    to->Notes = from->Notes;
    // This adds to the effects that `to` already feeds and removes none.
    CopyEffectLinks(to, from);
    MarkLibraryViewStale();
}

SourceStruct* CopySource(const SourceStruct* source) {
    auto* const copy = new SourceStruct;
    *copy = *source;
    ItemListClear(copy->Items);
    copy->Waveforms = {};
    // FreeSource gives up the module of the source it frees, so the copy must not keep the
    // original's.
    copy->Module = nullptr;
    copy->EffectEntries = {};
    copy->Open = {};
    copy->ReaderModule = copy->Reader2Module = {};
    copy->Reader = copy->Reader2 = {};
    copy->ReadImageFrame = copy->ReleaseImageFrame = copy->Reader2ReadImageFrame =
        copy->Reader2ReleaseImageFrame = {};
    copy->ReadAudioSamples = copy->ReleaseAudioSamples = {};
    for (const ItemStruct* item : source->Items) {
        // CopyAlone cuts partner and effect links and nothing here restores them. An item whose
        // copy fails is left out.
        if (NewItem itemCopy = CopyAlone(item, copy)) ItemListAdd(copy->Items, itemCopy.release());
    }
    return copy;
}

void DuplicateLibrary(LibraryList& target, const LibraryList& from) {
    LibraryListClear(target);
    for (const SourceStruct* source : from) LibraryListAdd(target, CopySource(source));
}

}  // namespace corvel
