// Putting a bin item on the composition without dragging it.
#include <algorithm>
#include <functional>
#include <utility>

#include "editor/bins/bin_contents.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/drop_plan.h"
#include "editor/composition/edit_operations.h"
#include "editor/composition/fades.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/time_base.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

// Copies the clip between its own in and out points, then its partner at the same start, and links
// the two. makeRoom goes with the first copy only, so room is made once for the pair. If the
// partner's copy fails, the first one stays and is returned unlinked.
ItemStruct* PlaceClip(const ItemStruct* clip, const Spot& spot, std::function<Spot()> makeRoom = {}) {
    ItemStruct* item = PlaceCopy(clip, spot, clip->In, clip->Out, std::move(makeRoom));
    const ItemStruct* partner = clip->Partner;
    if (!item || !partner) return item;
    if (ItemStruct* other = PlaceCopy(partner, {.start = spot.start}, partner->In, partner->Out))
        LinkPartner(item, other);
    return item;
}

ItemStruct* AppendClip(const ItemStruct* clip) {
    int endMs = ItemListEnd(CompositionListOf(clip));
    // A clip with both sound and picture goes after the longer of the two lists, so that its
    // halves can start together: with video ending at 4000 ms and audio at 5000 ms, both start at
    // 5000 ms, snapped to a frame.
    if (clip->Partner || (clip->Source->HasAudio && clip->Source->HasVideo)) {
        endMs = std::max(ItemListEnd(VideoItems), ItemListEnd(AudioItems));
    }
    return PlaceClip(clip, {.start = SnapToFrame(endMs)});
}

ItemStruct* AddClipAfter(const ItemStruct* clip, const ItemStruct* current) {
    const bool follows = current->Track == clip->Track || current->Partner;
    Spot spot{.start = SnapToFrame(follows ? current->End() : ItemListEnd(CompositionListOf(clip)))};
    // The new clip takes over the rows of the current item and its partner; a kind that neither
    // has keeps the row Spot starts with.
    for (const ItemStruct* half : {current, static_cast<const ItemStruct*>(current->Partner)}) {
        if (half) (half->IsAudio() ? spot.audioRow : spot.videoRow) = half->Row;
    }
    if (clip->Length() <= 0) return nullptr;
    // Nothing moves for a clip that cannot be opened.
    return PlaceClip(clip, spot, [&] {
        // The move is recorded before the ripple shift changes any position.
        if (UndoLevel > 0) PushMoveUndo(nullptr, nullptr);
        if (RippleNow())
            RippleShiftAfter(spot.start - FramesToMs(1), SnapToFrame(clip->Length()), {.stays = current});
        return spot;
    });
}

// Unlike LengthenHead, this reports no shortfall: an out point that reaches the end of the
// material is held a quarter frame short of it.
void LengthenTail(ItemStruct* item, int byMs) {
    item->Out += byMs;
    if (item->Out >= item->MaterialLength) item->Out = SnapToFrame(item->MaterialLength) - QuarterFrame();
    InvalidateItemIndexes(item);
}

// Returns how much of the length the item's source had to give.
int LengthenHead(ItemStruct* item, int byMs) {
    // Bounded so that neither In nor Start drops below zero: asked for 500 ms with In at 300 and
    // Start at 2000, it takes 300, leaving 0 and 1700.
    const int takenMs = std::min({byMs, item->In, item->Start});
    item->In -= takenMs;
    item->Start -= takenMs;
    InvalidateItemIndexes(item);
    return takenMs;
}

// Lengthens both sides of a cut by half the transition. Returns what the later side could not give.
int OverlapByLengthening(ItemStruct* earlier, ItemStruct* later, int frames) {
    // An odd frame goes to the tail: 25 frames are split into 12 for the head and 13 for the tail.
    const int headMs = FramesToMs(frames / 2);
    const int takenMs = LengthenHead(later, headMs);
    // The partner is asked for what the later item gave, not for headMs, so it never stretches
    // further than that item.
    if (later->Partner) LengthenHead(later->Partner, takenMs);
    for (ItemStruct* half : {earlier, earlier->Partner}) {
        if (half) LengthenTail(half, FramesToMs(frames - frames / 2));
    }
    return headMs - takenMs;
}

ItemStruct* AddTransition(const ItemStruct* transition, ItemStruct* current) {
    if (current->IsAudio()) current = current->Partner;
    if (!current) return nullptr;
    // The cut lies at the end of the current item or at its start, as AddTansAtEnd says; the
    // neighbour is looked up one frame beyond it.
    ItemStruct* earlier =
        AddTansAtEnd ? current : UniqueItemAtTime(VideoItems, current->Start - FramesToMs(1));
    ItemStruct* later = AddTansAtEnd ? UniqueItemAtTime(VideoItems, current->End() + FramesToMs(1)) : current;
    if (!earlier || !later || earlier == later) return nullptr;

    const int lengthMs = FramesToMs(DefaultTransLength);
    // The clips make their overlap only once the transition's module has opened.
    ItemStruct* item = PlaceCopy(transition, {}, 0, lengthMs, [&] {
        if (UndoLevel > 0) PushMoveUndo(nullptr, nullptr);
        // In film style the clips grow over the cut, and the shift makes up only what the later
        // head lacked: 480 ms wanted and 300 given leaves 180. Otherwise the whole overlap comes
        // from the shift.
        const int shiftMs =
            AddTransFilmStyle ? OverlapByLengthening(earlier, later, DefaultTransLength) : lengthMs;
        RippleShiftAfter(later->Start, -shiftMs, {.stays = earlier});
        // Start is read after the shift, so the transition begins where the later clip now does.
        // The row is the middle one, rounded up: rows 1 and 2 give 2, rows 1 and 3 also 2.
        return Spot{.start = later->Start, .videoRow = (earlier->Row + later->Row + 1) / 2};
    });
    if (!item) return nullptr;
    if (AddTransFilmStyle) {
        RefreshItemSpan(earlier);
        RefreshItemSpan(later);
    }
    if (AddAudioTransWithVideo && earlier->Partner && later->Partner) {
        AudioCrossfade(earlier->Partner, later->Partner);
    }
    return item;
}

// Only media can do without a current item on the composition. Bins are refused, and what is
// neither media, bin nor transition is laid over the current item, one row on and just as long.
ItemStruct* AddToComposition(const ItemStruct* binItem) {
    ItemStruct* current = CurrentItem && CurrentItem->OnComposition ? CurrentItem : nullptr;
    const SourceKind kind = binItem->Source->Kind;
    if (kind == SourceKind::Media) return current ? AddClipAfter(binItem, current) : AppendClip(binItem);
    if (!current || kind == SourceKind::Bin) return nullptr;
    if (kind == SourceKind::Transition) return AddTransition(binItem, current);
    return PlaceCopy(binItem, {.start = SnapToFrame(current->Start), .videoRow = current->Row + 1}, 0,
                     current->Length());
}

}  // namespace

void QuickAddFromBin(ItemStruct* binItem) {
    if (!binItem) return;
    StopPlayback();
    ItemStruct* item = AddToComposition(binItem);
    // On failure the windows and the current item are left alone, though playback has already
    // stopped.
    if (!item) return;
    SetActiveWindow(MainWindow);
    RefreshItemSpan(item);
    if (item->Partner) RefreshItemSpan(item->Partner);
    UpdateItemWindows();
    if (PreviewWhileDragItem) PreviewAtPosition(item->Start, ScrubA_V, IsKeyDown(VK_CONTROL));
    MakeCurrent(item);
    AnnounceCurrentItem();
}

}  // namespace corvel
