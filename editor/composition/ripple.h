// Shifting everything before or after a time, pre-rendered segments included.
#pragma once

#include "libs/win/handle.h"

namespace corvel {

struct ItemStruct;

// Which of the items that overlap the edited one have changed against it.
enum class RippleOverlaps { None, Shifted, Unshifted };

struct RippleOptions {
    const ItemStruct* stays = nullptr;    // is not shifted, and neither is its partner
    const ItemStruct* follows = nullptr;  // is shifted wherever it lies
    const ItemStruct* edited = nullptr;   // the item whose edit caused the ripple
    RippleOverlaps overlaps = RippleOverlaps::None;
    const ItemStruct* except = nullptr;  // is not shifted
};

// Shifts every item that starts at or after timeMs. One that lands on another moves down to a free row.
void RippleShiftAfter(int timeMs, int deltaMs, const RippleOptions& options = {});

// Shifts every item that ends at or before timeMs. One that lands on another pushes that one down.
void RippleShiftBefore(int timeMs, int deltaMs, const RippleOptions& options = {});

// While one exists, ripples leave the playlists alone; the last to go rebuilds what they changed.
class RippleBatch : win::Pinned {
public:
    RippleBatch();
    ~RippleBatch();

    // Adds a range to that rebuild.
    static void Include(int fromMs, int toMs);
};

}  // namespace corvel
