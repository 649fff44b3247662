// The arithmetic of the timeline: trims, moves, splits and ripples. Main thread only. The operations bring
// playlists and item windows up to date, and work just as well when neither exists. Only SplitItem pushes
// an undo record: callers push PushMoveUndo before anything else here.
#pragma once

#include "editor/composition/ripple.h"
#include "editor/composition/rows.h"

namespace corvel {

struct ItemStruct;

enum class Edge { Out, In };

struct TrimOptions {
    bool noRefresh = false;      // a drag is running: no playlist refresh, rows are only shown pushed
    bool slip = false;           // in and out move together and the item stays where it is
    bool ripple = false;         // later items follow
    bool refuseOverlap = false;  // change nothing if the item would overlap another on its row
};

// Moves one edge (both source points for a slip) and restores the stored form of the times. No limits.
void ApplyEdgeDelta(ItemStruct* item, Edge edge, int deltaMs, bool slip);

// Trims the item alone, by as much of deltaMs as its source, time 0 and a length of one frame allow.
// While SingleItemEdit is set the partner limits the trim too and nothing else is shifted.
// True when the item changed.
bool TrimItem(ItemStruct* item, Edge edge, int deltaMs, TrimOptions options = {});

// Trims the item and its partner by the same amount, rippling once. Prefer it to two TrimItem calls.
bool TrimLinkedItem(ItemStruct* item, Edge edge, int deltaMs, TrimOptions options = {});

// The part of deltaMs, in whole frames, that both the item and its partner can take.
int LimitLinkedTrim(const ItemStruct* item, Edge edge, int deltaMs, TrimOptions options = {});

// Moves an edit point: the earlier item's out edge and the later item's in edge, partners included.
bool RollEdit(ItemStruct* earlier, ItemStruct* later, int deltaMs, bool noRefresh = false);

// Puts the start (byStart) or the end of the item alone at timeMs. False when it is there already.
bool MoveItem(ItemStruct* item, int timeMs, bool byStart, bool ripple);

// Moves the item and its partner by the same amount, rippling once. Prefer it to two MoveItem calls.
bool MoveLinkedItem(ItemStruct* item, int timeMs, bool byStart, bool ripple);

// Returns the new item that holds the part from the source time cutMs on, or null after telling the user
// why not. Without `split` the item stays whole, so a cut at its in point duplicates it.
ItemStruct* SplitItem(ItemStruct* item, int cutMs, bool split);

}  // namespace corvel
