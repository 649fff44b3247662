// Trimming and moving an item, with its partner, step by step as the pointer goes. No windows: the steps
// take times and rows. From its first change until Finish a drag keeps its items lifted out of their lists
// and leaves the playlists alone.
#pragma once

#include <optional>

#include "editor/composition/edit_operations.h"
#include "editor/composition/item_times.h"

namespace corvel {

// What the modes and the held keys ask of a drag step.
struct DragKeys {
    bool shift = false;
    bool ripple = false;
    bool secondSnap = false;     // the S key
    bool avoidOverlaps = false;  // DisplaceWhileDrag off; Alt turns it round

    static DragKeys Now();
};

// How far to either side of the pointer a move snaps; 0 when it does not.
int MoveSnapReachMs(bool secondSnap);

// Where something put down at timeMs starts: on a frame, at an edge or marker within reach.
int SnapStart(int timeMs, int reachMs, bool video, const ItemStruct* dragged = nullptr, int direction = 0);

class ItemDrag : win::Pinned {
public:
    // Puts the items back, makes room for them and brings playlists and windows up to date.
    void Finish();

protected:
    struct Held {
        ItemStruct* item;
        ItemTimes times;  // as they were when it was lifted
        int row;
    };

    explicit ItemDrag(ItemStruct* item) : item_(item) {}
    ~ItemDrag() = default;

    void Hold(ItemStruct* item);
    virtual void RefreshPlaylists(const Held& held) const = 0;

    ItemStruct* const item_;
    std::vector<Held> held_;
    std::optional<RippleBatch> ripples_;  // from the first rippling step on
};

class TrimDrag final : public ItemDrag {
public:
    // Pushes the undo record.
    TrimDrag(ItemStruct* item, Edge edge);

    // Takes the edge towards a time. False when the edge ends up out of the pointer's reach.
    bool Step(int timeMs, const DragKeys& keys);

    int EdgeMs() const { return SnapToFrame(edge_ == Edge::In ? item_->Start : item_->End()); }

private:
    ItemStruct* RollNeighbour(const DragKeys& keys) const;
    int LimitToGap(const ItemStruct* item, int deltaMs) const;
    void RefreshPlaylists(const Held& held) const override;

    const Edge edge_;
};

class MoveDrag final : public ItemDrag {
public:
    // byStart: the start snaps and later items ripple, else the end and earlier items.
    // rowsOnly: the time stays, and in ripple mode the items above or below come along.
    MoveDrag(ItemStruct* item, bool byStart, bool rowsOnly);

    // Takes the item towards a start and a row. The first step that leaves its place pushes the undo record
    // or, with Shift, leaves a copy behind. False until then.
    bool Step(int startMs, int row, const DragKeys& keys);
    void Finish();

    int GrabbedMs() const { return byStart_ ? item_->Start : SnapToFrame(item_->End()); }

private:
    void Begin(const DragKeys& keys);
    int Snapped(int startMs, const DragKeys& keys) const;
    bool IsTaken(const ItemStruct* item, int row, int deltaMs, bool ripple) const;
    void RefreshPlaylists(const Held& held) const override;

    const bool byStart_;
    const bool rowsOnly_;
    bool pullsRows_ = false;
};

}  // namespace corvel
