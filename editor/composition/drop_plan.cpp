/*
 * Works out where items dragged from a bin land on the composition, and creates them there.
 * DropLoad gathers the selection with its total length and the sections it needs, PlanDrop turns a
 * pointer position into a DropPlace, and DropItems fills that place item by item through
 * CreateFrom and PlaceCopy. PlanDrop creates no items, so it can be asked again while the pointer
 * moves. Times are in milliseconds and are snapped to frames at each step, so that neighbouring
 * items meet exactly.
 */
#include "editor/composition/drop_plan.h"

#include <algorithm>

#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

int WholeLength(const ItemStruct* item) {
    return SnapToFrame(item->Length());
}

// Shortens the place to the gap on its row. Only a row of the other section may be given up for a lower one.
bool FitIntoGap(const ItemList& list, bool pointedAt, int& row, DropPlace& place) {
    // With rows 0 and 1 taken at this time, the section not pointed at moves on to row 2, while
    // the pointed-at section refuses at once.
    while (ItemAtRowTime(list, row, place.timeMs)) {
        if (pointedAt) return false;
        ++row;
    }
    // A quarter of a frame is left out at both ends, so that a neighbour which merely touches the
    // place, or overlaps it by a rounding error, isn't taken for a collision.
    const int endMs = place.timeMs + place.lengthMs - QuarterFrame();
    if (const ItemStruct* next =
            FindCollidingItem(nullptr, row, place.timeMs + QuarterFrame(), endMs, list)) {
        // A place at 1000 with a length of 1000 and a neighbour that starts at 1600 is cut to 600.
        place.lengthMs = SnapToFrame(next->Start - place.timeMs);
    }
    return true;
}

void FitToInputs(SourceKind kind, DropPlace& place) {
    const auto itemOn = [&](int row) { return ItemAtRowTime(VideoItems, row, place.timeMs); };
    // An effect takes its span from the clip one row above. A transition needs a second clip too,
    // from its own row or, if that is empty at this time, from the row below.
    const ItemStruct* first = itemOn(place.videoRow - 1);
    const ItemStruct* second = first;
    if (kind == SourceKind::Transition) {
        second = itemOn(place.videoRow) ? itemOn(place.videoRow) : itemOn(place.videoRow + 1);
    }
    // Without its clips the item keeps the place it had.
    if (!first || !second) return;
    // The place becomes the stretch that both clips share: 0 to 5000 and 4000 to 9000 give a start
    // of 4000 and a length of 1000. For an effect both are the same clip, so it covers that clip
    // whole.
    place.timeMs = SnapToFrame(std::max(first->Start, second->Start));
    place.lengthMs = SnapToFrame(std::min(first->End(), second->End()) - place.timeMs);
}

ItemStruct* CreateFrom(const ItemStruct* original, const DropPlace& place, int lengthMs) {
    int inMs = 0;
    // Only media is bound to the stretch chosen in the bin; other sources start at 0 and take the
    // full length asked for.
    if (original->Source->IsMedia()) {
        const bool keepsOut =
            CurrentItem && CurrentItem->EdgeMode == TrimMode::OutLocked && HasSourceTime(original);
        lengthMs = std::min(lengthMs, WholeLength(original));
        // When a stretch from 1000 to 5000 is cut to 3000, it normally starts at 1000. With the
        // out point kept it starts at 2000, so the end survives and the beginning is lost.
        inMs = SnapToFrame(keepsOut ? original->Out - lengthMs : original->In);
    }
    return PlaceCopy(original, {place.timeMs, place.videoRow, place.audioRow}, inMs,
                     SnapToFrame(inMs + lengthMs));
}

}  // namespace

ItemStruct* PlaceCopy(const ItemStruct* binItem, const Spot& spot, int inMs, int outMs,
                      std::function<Spot()> makeRoom) {
    ItemStruct* item = AddItemFromSource(Library, binItem->Source,
                                         {.place = true,
                                          .videoRow = spot.videoRow,
                                          .audioRow = spot.audioRow,
                                          .start = spot.start,
                                          .in = inMs,
                                          .out = outMs,
                                          .speed = binItem->Speed,
                                          .effectNumber = binItem->EffectNumber,
                                          .name = binItem->Name,
                                          .params = binItem->ParamBlock,
                                          .paramsSize = binItem->ParamBlockSize,
                                          .privateFile = binItem->PrivateDataFile,
                                          .makeRoom = std::move(makeRoom)});
    if (item) CopyItemAttributes(item, binItem);
    return item;
}

DropLoad::DropLoad(const ItemList::Items& selected) {
    for (ItemStruct* item : selected) {
        // Bins can't be laid down, and a partner whose other half is already in the list comes
        // along with that half.
        if (item->Source->IsBin() || std::find(items.begin(), items.end(), item->Partner) != items.end())
            continue;
        items.push_back(item);
        lengthMs = std::min(SnapToFrame(lengthMs + WholeLength(item)), kOpenEnd);
        // The partner's streams count as well, so a video item with an audio partner asks for room
        // in both sections.
        for (const ItemStruct* half : {item, item->Partner}) {
            hasVideo = hasVideo || (half && half->Source->HasVideo);
            hasAudio = hasAudio || (half && half->Source->HasAudio);
        }
    }
}

std::optional<DropPlace> PlanDrop(const DropLoad& load, SourceKind leadKind, bool overVideo, int timeMs,
                                  int row, const DragKeys& keys) {
    const int reachMs = MoveSnapReachMs(keys.secondSnap);
    DropPlace place{SnapStart(timeMs, reachMs, overVideo), load.lengthMs, row, row};
    if (keys.avoidOverlaps) {
        // Just inside an item, the nearest edge may be a taken one while the item's end is within reach too.
        if (ItemAtRowTime(overVideo ? VideoItems : AudioItems, row, place.timeMs)) {
            place.timeMs = SnapStart(timeMs, reachMs, overVideo, nullptr, -1);
        }
        // Both calls work on the same place: a length cut for the video row also holds for the
        // audio, which can only shorten it further.
        if ((load.hasVideo && !FitIntoGap(VideoItems, overVideo, place.videoRow, place)) ||
            (load.hasAudio && !FitIntoGap(AudioItems, !overVideo, place.audioRow, place))) {
            return std::nullopt;
        }
    }
    // This comes last, since it looks for the clips around the final video row and replaces the
    // time and length found so far.
    if (leadKind == SourceKind::Effect || leadKind == SourceKind::Transition) FitToInputs(leadKind, place);
    return place;
}

ItemStruct* DropItems(const DropLoad& load, const DropPlace& place) {
    ItemStruct* last = nullptr;
    DropPlace rest = place;
    for (const ItemStruct* original : load.items) {
        if (MsToFrames(rest.lengthMs) < 1) break;
        // A single item gets the whole length of the place, so an effect can fill the span fitted
        // to its clips. Among several, each takes no more than its own length.
        const int lengthMs =
            load.items.size() > 1 ? std::min(WholeLength(original), rest.lengthMs) : rest.lengthMs;
        ItemStruct* item = CreateFrom(original, rest, lengthMs);
        // A failed item uses up no time, so the next one moves into its spot.
        if (!item) continue;
        // The partner is made separately only if the new item came without one.
        if (original->Partner && !item->Partner) {
            if (ItemStruct* partner = CreateFrom(original->Partner, rest, rest.lengthMs))
                LinkPartner(item, partner);
        }
        RefreshItemSpan(item);
        if (item->Partner) RefreshItemSpan(item->Partner);
        // Advances by the length really created. In a place at 1000 with a length of 5000, clips
        // of 3000 and 4000 land at 1000 to 4000 and 4000 to 6000, the second one cut short.
        rest.timeMs = SnapToFrame(rest.timeMs + WholeLength(item));
        rest.lengthMs -= WholeLength(item);
        last = item;
    }
    return last;
}

}  // namespace corvel
