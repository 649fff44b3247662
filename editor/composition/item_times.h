// An item's three times as a value, for comparing before and after an edit.
#pragma once

#include "editor/model/item.h"

namespace corvel {

struct ItemTimes {
    int start = 0;
    int in = 0;
    int out = 0;

    static ItemTimes Of(const ItemStruct* item) { return {item->Start, item->In, item->Out}; }

    void StoreIn(ItemStruct* item) const {
        item->Start = start;
        item->In = in;
        item->Out = out;
    }

    // Start and in on a frame, out a quarter frame short of one.
    ItemTimes Rounded() const {
        return {SnapToFrame(start), SnapToFrame(in), SnapToFrame(out) - QuarterFrame()};
    }

    int End() const { return start + out - in; }
    bool operator==(const ItemTimes&) const = default;
};

// A clip whose frames differ, so that its in point means something; effects and stills begin at 0.
inline bool HasSourceTime(const ItemStruct* item) {
    return item->Source->IsMedia() && !item->Source->IsStill;
}

// The source time shown at a time of the composition, held within the in and out points.
inline int SourceTimeAt(const ItemStruct* item, int timeMs) {
    return timeMs < item->Start   ? item->In
           : timeMs > item->End() ? item->Out
                                  : item->In + timeMs - item->Start;
}

// Brings the playlists up to date after a trim from `old`, keeping what did not change.
void RefreshAfterTrim(const ItemStruct* item, const ItemTimes& old);

}  // namespace corvel
