// Where items dragged out of a bin would land, and putting them there. No windows.
#pragma once

#include <functional>
#include <optional>

#include "editor/composition/item_drag.h"
#include "editor/model/item_creation.h"

namespace corvel {

using Spot = ItemPlace;

// Puts a stretch of a bin item on the composition, with all its attributes. Null on failure. `makeRoom`
// runs only once the item is made, and answers the spot in place of `spot`.
ItemStruct* PlaceCopy(const ItemStruct* binItem, const Spot& spot, int inMs, int outMs,
                      std::function<Spot()> makeRoom = {});

// The dragged bin items in the order in which they are laid down; of two partners only the first.
struct DropLoad {
    explicit DropLoad(const ItemList::Items& selected);

    ItemList::Items items;
    bool hasVideo = false;
    bool hasAudio = false;
    int lengthMs = 0;
};

struct DropPlace {
    int timeMs = 0;
    int lengthMs = 0;
    int videoRow = 0;
    int audioRow = 0;

    bool operator==(const DropPlace&) const = default;
};

// The place for a pointer at a time and row of one section. An effect or transition (`leadKind`) is fitted
// to the clips above it. None when overlaps are avoided and the spot is taken.
std::optional<DropPlace> PlanDrop(const DropLoad& load, SourceKind leadKind, bool overVideo, int timeMs,
                                  int row, const DragKeys& keys);

// Creates the items one after another while the place's length lasts. Gives the last, or null.
ItemStruct* DropItems(const DropLoad& load, const DropPlace& place);

}  // namespace corvel
