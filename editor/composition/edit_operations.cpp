/*
 * Computes new times for trims, moves and splits, stores them, and brings rows, windows and
 * playback into line. A trim has three stages: LimitTrim cuts the delta down to what the item can
 * take, TrimmedTimes works out the result without touching the item, and TrimTogether stores it,
 * refreshes, ripples and settles the rows. Old times are copied before new ones are stored,
 * because refresh and ripple are reckoned from them. A trim or move whose delta comes out as 0
 * changes nothing.
 */
#include "editor/composition/edit_operations.h"

#include <algorithm>

#include "callback/texts/timeline.h"
#include "editor/composition/item_times.h"
#include "editor/composition/item_windows.h"
#include "editor/engine/playlists.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"

namespace corvel {
namespace {

using Items = ItemList::Items;

// The item comes first, since TrimTogether takes the front one as its lead.
Items WithPartner(ItemStruct* item) {
    return item->Partner ? Items{item, item->Partner} : Items{item};
}

bool IsTransition(const ItemStruct* item) {
    return item->Source->Kind == SourceKind::Transition;
}

// Whether each frame is the same however long the item is; key frames stretch with the length.
bool IsPlainClip(const ItemStruct* item) {
    return item->Source->IsMedia() &&
           (item->IsAudio() || IsTransformDefault(item->ParamBlock, static_cast<int>(item->ParamBlockSize),
                                                  Fielded, item->Source->IsStill));
}

void RefreshBetween(const ItemStruct* item, int aMs, int bMs) {
    if (aMs != bMs) RefreshPlayback(std::min(aMs, bMs), std::max(aMs, bMs), item->IsVideo());
}

bool Ripples(const ItemStruct* item, const TrimOptions& options) {
    return options.ripple && !options.slip && item->OnComposition;
}

// Moving the in edge leaves the end in place: start 1000, in 200, out 700 moved by 100 gives start
// 1100, in 300, out 700, which still ends at 1500. An item without source time keeps its in point
// and gives up the length at out instead.
ItemTimes WithEdgeMoved(const ItemStruct* item, Edge edge, int deltaMs, bool slip) {
    ItemTimes times = ItemTimes::Of(item);
    if (edge == Edge::Out) {
        times.out += deltaMs;
        if (slip) times.in += deltaMs;
    } else {
        if (!slip) times.start += deltaMs;
        if (!HasSourceTime(item)) {
            times.out -= deltaMs;
        } else {
            times.in += deltaMs;
            if (slip) times.out += deltaMs;
        }
    }
    return times.Rounded();
}

// In a ripple a clip keeps its start. A transition keeps its end instead, and so stays on the overlap of
// its inputs while the later one shifts.
ItemTimes TrimmedTimes(const ItemStruct* item, Edge edge, int deltaMs, const TrimOptions& options) {
    ItemTimes times = WithEdgeMoved(item, edge, deltaMs, options.slip);
    if (Ripples(item, options)) {
        if (!IsTransition(item)) {
            times.start = SnapToFrame(item->Start);
        } else if (edge == Edge::Out) {
            // Taking the delta off the start holds the end: start 1000 and length 500, lengthened
            // by 100, become 900 and 600.
            times.start = SnapToFrame(item->Start - deltaMs);
        }
    }
    times.start = std::max(times.start, 0);
    return times;
}

// Clamps the delta to a range from `least` to `most`. The material left beyond the out point is
// tailMs; spareMs is what can go while one frame remains. With 40 ms frames, in 0 and out 400, the
// out edge can come back by 360.
int LimitTrim(const ItemStruct* item, Edge edge, int deltaMs, const TrimOptions& options) {
    const int outMs = SnapToFrame(item->Out);
    const int tailMs = SnapToFrame(item->MaterialLength) - outMs;
    const int spareMs = outMs - item->In - FramesToMs(1);
    int least = 0;
    int most = 0;
    if (options.slip) {
        if (!HasSourceTime(item)) return 0;
        least = -item->In;
        most = tailMs;
    } else if (edge == Edge::Out) {
        least = -spareMs;
        // Lengthening a rippled transition moves its start back by as much, so the start must have
        // that room before time 0.
        most = Ripples(item, options) && IsTransition(item) ? std::min(tailMs, item->Start) : tailMs;
    } else {
        const bool startMoves = item->OnComposition && (!options.ripple || IsTransition(item));
        least = HasSourceTime(item) ? -item->In : -tailMs;
        if (startMoves) least = std::max(least, -item->Start);
        most = spareMs;
    }
    // Making 0 part of the range means that an item already past a limit stays as it is instead of
    // being forced back, and it keeps the bounds of std::clamp in order.
    return SnapToFrame(std::clamp(deltaMs, std::min(least, 0), std::max(most, 0)));
}

bool WouldCollide(const ItemStruct* item, const ItemTimes& times) {
    return FindCollidingItem(item, item->Row, times.start, times.End(), CompositionListOf(item)) != nullptr;
}

void FollowEdge(ItemStruct* item, Edge edge) {
    if (item->EdgeMode == TrimMode::Slip) return;
    item->EdgeMode = edge == Edge::Out ? TrimMode::InLocked : TrimMode::OutLocked;
}

// Runs once the new times are stored, hence the old start as a parameter. Moving a clip's out edge
// by 100 shifts later items by 100; moving its in edge by 100 shortens it and shifts them by -100.
// For a transition the signs are reversed: its out edge moved by 100 puts its start 100 earlier,
// and the later input has to come along.
void RippleAfterTrim(const ItemStruct* item, Edge edge, int oldStartMs, int deltaMs) {
    const bool out = edge == Edge::Out;
    const RippleOptions options{
        .stays = item, .edited = item, .overlaps = out ? RippleOverlaps::Shifted : RippleOverlaps::Unshifted};
    if (IsTransition(item)) {
        RippleShiftAfter(oldStartMs, out ? -deltaMs : deltaMs, options);
    } else {
        RippleShiftAfter(oldStartMs + FramesToMs(1), out ? deltaMs : -deltaMs, options);
    }
}

void SettleOnRow(ItemStruct* item, bool dragging) {
    if (dragging) {
        PreviewPushBy(item);
    } else if (RestackIfColliding(item)) {
        UpdateItemWindows();
    }
}

// Trims the items by a delta that all can take. Unless `shiftOthers`, a ripple is still to come from a
// later call, and until then the items may overlap those that it will shift.
bool TrimTogether(const Items& items, Edge edge, int deltaMs, const TrimOptions& options, bool shiftOthers) {
    ItemStruct* lead = items.front();
    if (deltaMs == 0) return false;
    if (lead->OnComposition && options.refuseOverlap && !options.ripple) {
        const ItemStruct* partner = lead->Partner;
        // When the lead is trimmed alone, the partner's row is tested with the lead's new span.
        const ItemStruct* partnerSpan = items.size() > 1 ? partner : lead;
        if (WouldCollide(lead, TrimmedTimes(lead, edge, deltaMs, options)) ||
            (partner && WouldCollide(partner, TrimmedTimes(partnerSpan, edge, deltaMs, options)))) {
            return false;
        }
    }

    std::vector<ItemTimes> old;
    for (ItemStruct* item : items) {
        old.push_back(ItemTimes::Of(item));
        if (!options.slip) FollowEdge(item, edge);
        TrimmedTimes(item, edge, deltaMs, options).StoreIn(item);
        NoteItemMoved(item);
    }
    if (!lead->OnComposition) return true;

    const bool ripples = Ripples(lead, options);
    if (!options.noRefresh) {
        for (size_t i = 0; i < items.size(); ++i) RefreshAfterTrim(items[i], old[i]);
    }
    if (ripples && shiftOthers) RippleAfterTrim(lead, edge, old.front().start, deltaMs);
    for (ItemStruct* item : items) {
        // With the ripple still to come, restacking now could move the item away from neighbours
        // that are about to make room.
        if (!ripples || shiftOthers) SettleOnRow(item, options.noRefresh);
        PlaceItemWindow(item);
    }
    return true;
}

// The time by which the item has to move; 0 when it is there already.
int MoveDistance(const ItemStruct* item, int timeMs, bool byStart) {
    // A null item gives 0, which lets MoveItem and MoveLinkedItem return before they touch it.
    if (!item || timeMs == (byStart ? item->Start : SnapToFrame(item->End()))) return 0;
    // An end time too early for the item's length puts the start at 0: start 200, length 500 and
    // an end wanted at 300 give -200.
    return std::max(0, byStart ? timeMs : SnapToFrame(timeMs - item->Length())) - item->Start;
}

void MoveAlone(ItemStruct* item, int deltaMs) {
    const ItemTimes old = ItemTimes::Of(item);
    item->Start += deltaMs;
    InvalidateItemIndexes(item);
    RestackIfColliding(item);
    RefreshBetween(item, old.start, old.End());
    RefreshBetween(item, item->Start, item->End());
    UpdateItemWindows();
}

// The item has no separate move: the ripple shifts it along with what lies after its start or
// before its end.
void MoveWithRipple(const ItemStruct* item, int deltaMs, bool byStart, const RippleOptions& options) {
    if (byStart) {
        RippleShiftAfter(item->Start, deltaMs, options);
    } else {
        RippleShiftBefore(SnapToFrame(item->End()), deltaMs, options);
    }
}

// A cut before the in point takes the unused material ahead of the cut; one past the out point
// takes the rest of the material. Take start 1000, in 200, out 700 and 900 of material, before
// rounding. A cut at 400 gives 400 to 700, starting at 1200; a cut at 100 gives 0 to 100 at 800; a
// cut at 800 gives 800 to 900 at 1600.
ItemTimes SecondPart(const ItemStruct* item, int cutMs) {
    if (!HasSourceTime(item))
        return ItemTimes{item->Start + cutMs - item->In, 0, item->Out - cutMs}.Rounded();
    const int inMs = cutMs < item->In ? 0 : cutMs;
    const int outMs = cutMs < item->In ? cutMs : cutMs > item->Out ? item->MaterialLength : item->Out;
    return ItemTimes{std::max(0, item->Start + inMs - item->In), inMs, outMs}.Rounded();
}

// Tests the out point that SplitInto would store, a quarter frame before the cut. A cut at the in
// point therefore fails, and so does one at an out point stored that way: with a quarter frame of
// 10 and out 390, a cut at 400 compares 390 with 390.
bool CutsInside(const ItemStruct* item, int cutMs) {
    const int outMs = cutMs - QuarterFrame();
    return item->In < outMs && outMs < item->Out;
}

void SplitInto(ItemStruct* item, ItemStruct* copy, int cutMs, bool split) {
    // Must come first, since it reads the out point that is cut back below.
    SecondPart(item, cutMs).StoreIn(copy);
    copy->ThumbnailMode = MsToSourceUnits(copy, copy->In, SourceUnit::Frames, SpeedMode::Apply);
    if (split && CutsInside(item, cutMs)) {
        item->Out = cutMs - QuarterFrame();
        NoteItemMoved(item);
    }
    if (item->OnComposition) {
        ItemListAddUnique(CompositionListOf(copy), copy);
        InvalidateItemIndexes(copy);
        RestackIfColliding(copy);
        PlaceItemWindow(item);
    } else {
        InsertOrderNumber(Library, item->DragOrder + 1, copy);
        LoadItemIcons(copy);
    }
}

}  // namespace

void RefreshAfterTrim(const ItemStruct* item, const ItemTimes& old) {
    // Start minus in decides which source time plays where. Trimming the in edge by 100 keeps it,
    // as 1000 - 200 equals 1100 - 300, and only the changed ends need a refresh. A ripple that
    // holds the start at 1000 changes it, so the whole span is refreshed.
    const bool slipped =
        HasSourceTime(item) && MsToFrames(item->Start - item->In) != MsToFrames(old.start - old.in);
    if (IsPlainClip(item) && !slipped) {
        RefreshBetween(item, old.start, item->Start);
        RefreshBetween(item, old.End(), item->End());
    } else if (old != ItemTimes::Of(item)) {
        RefreshBetween(item, std::min(old.start, item->Start), std::max(old.End(), item->End()));
    }
}

void ApplyEdgeDelta(ItemStruct* item, Edge edge, int deltaMs, bool slip) {
    WithEdgeMoved(item, edge, deltaMs, slip).StoreIn(item);
}

// The partner's limit is applied to the item's own result. LimitTrim does not reverse a delta, so
// the second pass can only leave it or bring it closer to 0.
int LimitLinkedTrim(const ItemStruct* item, Edge edge, int deltaMs, TrimOptions options) {
    deltaMs = LimitTrim(item, edge, deltaMs, options);
    return item->Partner ? LimitTrim(item->Partner, edge, deltaMs, options) : deltaMs;
}

bool TrimItem(ItemStruct* item, Edge edge, int deltaMs, TrimOptions options) {
    deltaMs = LimitTrim(item, edge, deltaMs, options);
    if (const ItemStruct* partner = SingleItemEdit ? item->Partner : nullptr) {
        // Refuses the whole trim, instead of shortening it, when the partner's in point would fall
        // below 0.
        if ((edge == Edge::In || options.slip) && partner->In + deltaMs < 0) return false;
        deltaMs = LimitTrim(partner, edge, deltaMs, options);
    }
    return TrimTogether({item}, edge, deltaMs, options, !SingleItemEdit);
}

bool TrimLinkedItem(ItemStruct* item, Edge edge, int deltaMs, TrimOptions options) {
    return TrimTogether(WithPartner(item), edge, LimitLinkedTrim(item, edge, deltaMs, options), options,
                        true);
}

bool RollEdit(ItemStruct* earlier, ItemStruct* later, int deltaMs, bool noRefresh) {
    deltaMs = LimitLinkedTrim(later, Edge::In, LimitLinkedTrim(earlier, Edge::Out, deltaMs));
    // The item that gives up time goes first, so that the other never runs into it.
    const TrimOptions options{.noRefresh = noRefresh};
    if (deltaMs > 0) TrimLinkedItem(later, Edge::In, deltaMs, options);
    TrimLinkedItem(earlier, Edge::Out, deltaMs, options);
    if (deltaMs < 0) TrimLinkedItem(later, Edge::In, deltaMs, options);
    return deltaMs != 0;
}

bool MoveItem(ItemStruct* item, int timeMs, bool byStart, bool ripple) {
    const int deltaMs = MoveDistance(item, timeMs, byStart);
    if (deltaMs == 0) return false;
    if (ripple) {
        MoveWithRipple(item, deltaMs, byStart, {.except = item->Partner});
    } else {
        MoveAlone(item, deltaMs);
    }
    return true;
}

bool MoveLinkedItem(ItemStruct* item, int timeMs, bool byStart, bool ripple) {
    int deltaMs = MoveDistance(item, timeMs, byStart);
    // Stops the pair where the partner reaches time 0: with the partner at 80, a move by -200
    // becomes -80.
    if (item && item->Partner) deltaMs = std::max(deltaMs, -item->Partner->Start);
    if (deltaMs == 0) return false;
    if (ripple) {
        const RippleBatch batch;
        if (const ItemStruct* partner = item->Partner) {
            // Spans the partner's place before and after the move, so it has to be reckoned before
            // the ripple changes Start.
            RippleBatch::Include(partner->Start + std::min(deltaMs, 0),
                                 partner->End() + std::max(deltaMs, 0));
        }
        MoveWithRipple(item, deltaMs, byStart, {.follows = item->Partner});
    } else {
        for (ItemStruct* each : WithPartner(item)) MoveAlone(each, deltaMs);
    }
    return true;
}

ItemStruct* SplitItem(ItemStruct* item, int cutMs, bool split) {
    cutMs = SnapToFrame(cutMs);
    if (item->OnComposition) {
        if (split && !CutsInside(item, cutMs)) {
            ShowMessage(Text::CannotSplitOutside);
            return nullptr;
        }
        PushMoveUndo(item, nullptr);
    }
    ItemStruct* copy = DuplicateItem(item, nullptr, false, true);
    if (!copy) return nullptr;

    if (ItemStruct* partner = item->Partner; partner && copy->Partner) {
        // The partner is cut at the same distance from its own in point: item in 200, partner in
        // 500 and a cut at 300 give 600.
        SplitInto(partner, copy->Partner, SnapToFrame(partner->In - item->In + cutMs), split);
    }
    SplitInto(item, copy, cutMs, split);
    if (item->OnComposition) {
        for (const ItemStruct* part : WithPartner(copy)) {
            // A plain clip that is really cut in two still shows the same frames, so it needs no
            // refresh.
            if (!split || !IsPlainClip(part)) RefreshBetween(part, item->Start, part->End());
        }
    }
    return copy;
}

}  // namespace corvel
