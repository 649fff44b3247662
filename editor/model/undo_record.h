// What the undo history keeps of one edit.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "editor/model/item.h"
#include "editor/model/parking.h"

namespace corvel {

enum class UndoType { Move, Trim, Delete, GraphAdjust, Add, SeparateAV, ChangeSpeed, Cut, Paste };

struct ItemSnapshot {
    ItemStruct* item;
    int start;
    int in;
    int out;
    int row;
};

// The stretches of the timeline that toggling records changed, for each medium.
class ChangedSpans {
public:
    void Include(const ItemStruct& item);
    // Drops what was rendered over a stretch and brings the playlist up to date there, which spares Rebuild
    // that medium while nothing changes after it.
    void Refresh(int startMs, int endMs, bool video);
    // Brings the open playlists up to date over them.
    void Rebuild() const;

private:
    struct Span {
        int start = INT_MAX;
        int end = INT_MIN;
        bool fresh = false;
    };
    Span video_;
    Span audio_;
};

// The times and rows of the composition's items, of the rendered items, and of `lead` and its partner.
std::vector<ItemSnapshot> SnapshotPositions(ItemStruct* lead);

// Holds the state that the project does not have at the moment; Toggle exchanges the two.
struct UndoStruct {
    void Toggle(ChangedSpans& changed);
    // False when the record is of no use without the item.
    bool Forget(const ItemStruct* gone);
    std::string MenuText() const;

    UndoType type;
    ItemStruct* item = nullptr;     // whom the record concerns; a move, a cut and a paste need none
    ItemStruct* partner = nullptr;  // SeparateAV
    ItemList group{};               // Delete, Add, Cut, Paste: the items that leave and return
    Placement placement{};
    std::vector<ItemSnapshot> positions{};  // Move, ChangeSpeed, Paste
    std::vector<Graph> graphs{};            // GraphAdjust, ChangeSpeed: the item's first few
    double speed = 1;                       // ChangeSpeed
    int materialLength = 0;
    bool undoable = true;  // false: undone
    unsigned serial = 0;   // rises in the order the edits were made
};

// Whether records are kept. Marks the project modified, since it is asked before every edit.
bool BeginUndoableEdit();

// Makes the record the newest, and drops those that UndoLevel has no room for.
void PushUndo(UndoStruct record);

}  // namespace corvel
