/*
 * Shifts the items after or before a point in time and keeps rows, rendered segments and playlists
 * in step. ShiftItems moves the items and sets RippleMark, which the later steps read to tell
 * shifted items from the rest, so it must run first. Collisions are then settled and new overlaps
 * noted. The stale time range is gathered across nested batches, and the playlists are rebuilt
 * when the last batch closes.
 */
#include "editor/composition/ripple.h"

#include <algorithm>
#include <climits>

#include "editor/composition/item_windows.h"
#include "editor/composition/rows.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/zones.h"
#include "editor/model/item_lifecycle.h"

namespace corvel {
namespace {

int openBatches = 0;
// An INT_MAX to 0 range is empty, so the first Include sets both ends.
int staleFromMs = INT_MAX;
int staleToMs = 0;

bool IsPrerendered(int fromMs, int toMs, bool video) {
    for (const SourceStruct* source : video ? RenderedVideo : RenderedAudio) {
        for (const ItemStruct* item : source->Items) {
            // Touching is not overlapping: an item from 0 to 1000 does not meet a range that
            // starts at 1000.
            if (item->Start < toMs && fromMs < item->End()) return true;
        }
    }
    return false;
}

// Shifted and unshifted items meet in this range, so what was rendered there no longer holds. That cannot
// wait for the batch: the next ripple would carry the rendered segment out of the range.
void NoteNewMix(int fromMs, int toMs, bool video) {
    if (fromMs >= toMs) return;
    RippleBatch::Include(fromMs, toMs);
    if (IsPrerendered(fromMs, toMs, video)) RefreshPlayback(fromMs, toMs, video);
}

template <typename Predicate>
void ShiftRenderedItems(int deltaMs, Predicate inReach) {
    const int limitMs = CompositionLimitMs();
    for (const LibraryList* renders : {&RenderedVideo, &RenderedAudio}) {
        for (const SourceStruct* source : *renders) {
            // Loops over a copy of the list, because FreeItem may be called on the way.
            for (ItemStruct* item : ItemList(source->Items)) {
                if (item->Start >= limitMs || !inReach(item)) continue;
                item->Start = SnapToFrame(item->Start + deltaMs);
                if (item->End() < 1) {
                    FreeItem(item);
                } else if (item->Start < 0) {
                    // The part before zero is cut off by advancing the in point: a start of -300
                    // with an in point of 500 becomes 0 and 800.
                    item->In -= std::exchange(item->Start, 0);
                }
            }
        }
    }
}

bool Stays(const ItemStruct* item, const RippleOptions& options) {
    return item == options.except ||
           (options.stays && (item == options.stays || item == options.stays->Partner));
}

// Leaves RippleMark set on the items that it shifts.
template <typename Predicate>
void ShiftItems(int deltaMs, const RippleOptions& options, Predicate inReach) {
    ShiftRenderedItems(deltaMs, inReach);
    const ListLock lock;
    for (ItemList* list : {&VideoItems, &AudioItems}) {
        for (ItemStruct* item : *list) {
            // Set or cleared on every item, so no mark survives from an earlier ripple. The item
            // in follows shifts even when it is out of reach or would otherwise stay.
            item->RippleMark = item == options.follows || (inReach(item) && !Stays(item, options));
            if (!item->RippleMark) continue;
            item->Start = std::max(0, SnapToFrame(item->Start + deltaMs));
            InvalidateItemIndexes(item);
        }
    }
}

// Options must name an edited item whenever overlaps asks for shifted or unshifted ones, since its
// start and end are read then.
void NoteMixesAfter(const ItemList& list, int timeMs, const RippleOptions& options) {
    const bool video = &list == &VideoItems;
    int firstShiftedMs = kOpenEnd;
    int lastUnshiftedMs = 0;
    for (const ItemStruct* item : list) {
        if (item->RippleMark) firstShiftedMs = std::min(firstShiftedMs, item->Start);
        if (item == options.edited) continue;
        if (!item->RippleMark && item->Start < timeMs)
            lastUnshiftedMs = std::max(lastUnshiftedMs, item->End());
        if (options.overlaps == (item->RippleMark ? RippleOverlaps::Shifted : RippleOverlaps::Unshifted)) {
            NoteNewMix(std::max(item->Start, options.edited->Start),
                       std::min(item->End(), options.edited->End()), video);
        }
    }
    // If the first shifted item starts at 4000 and an unshifted one lasts until 5000, the mix is
    // new from 4000 to 5000. When nothing was shifted, the start is kOpenEnd.
    NoteNewMix(firstShiftedMs, lastUnshiftedMs, video);
}

// Only shifted items give way, one row at a time until they fit; the others keep their rows.
void SinkCollidingItems(const ItemList& list) {
    for (ItemStruct* item : list) {
        while (item->RippleMark && FindCollidingItem(item)) {
            ++item->Row;
            InvalidateItemIndexes(item, true, false);
        }
    }
}

}  // namespace

RippleBatch::RippleBatch() {
    ++openBatches;
}

RippleBatch::~RippleBatch() {
    if (--openBatches > 0) return;
    // The range is reset before the rebuild, so the next batch starts empty.
    const int fromMs = std::exchange(staleFromMs, INT_MAX);
    const int toMs = std::exchange(staleToMs, 0);
    if (fromMs < toMs && PlaylistsCurrent) RebuildEnabledPlaylists(fromMs, toMs);
}

// Keeps a single range that only grows: 1000 to 2000 and 5000 to 6000 become 1000 to 6000.
void RippleBatch::Include(int fromMs, int toMs) {
    staleFromMs = std::min(staleFromMs, std::max(fromMs, 0));
    staleToMs = std::max(staleToMs, toMs);
}

void RippleShiftAfter(int timeMs, int deltaMs, const RippleOptions& options) {
    StopPlayback();
    // Needs a name: an unnamed temporary would close the batch at once, before anything has
    // shifted.
    const RippleBatch batch;
    ShiftItems(deltaMs, options, [&](const ItemStruct* item) { return item->Start >= timeMs; });
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        SinkCollidingItems(*list);
        NoteMixesAfter(*list, timeMs, options);
    }
    // A shift to the left makes earlier times stale too: 3000 with a shift of -500 counts from
    // 2500.
    RippleBatch::Include(std::min(timeMs, timeMs + deltaMs), CompositionLimitMs());
    UpdateItemWindows();
}

void RippleShiftBefore(int timeMs, int deltaMs, const RippleOptions& options) {
    StopPlayback();
    const RippleBatch batch;
    // The braces select the overload that returns values; the two-argument form would return
    // references to a temporary.
    const auto [lowMs, highMs] = std::minmax({timeMs, timeMs + deltaMs});
    ShiftItems(deltaMs, options, [&](const ItemStruct* item) { return item->End() <= timeMs; });
    for (const ItemList* list : {&VideoItems, &AudioItems}) {
        for (const ItemStruct* item : ItemsByRow(*list)) {
            if (item->RippleMark) {
                RestackIfColliding(item);
            } else if (item->Start < lowMs && item->End() > timeMs) {
                // An unshifted item lying across the point now meets other neighbours. For one
                // from 1000 to 6000, a shift of 500 at 3000 makes 1000 to 3500 a new mix.
                NoteNewMix(item->Start, highMs, item->IsVideo());
            }
        }
    }
    // Starts at 0 because everything before the point may have moved.
    RippleBatch::Include(0, SnapToFrame(highMs));
    UpdateItemWindows();
}

}  // namespace corvel
