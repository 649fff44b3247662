// The tape window's keyboard: spreadsheet keys that move the edit cursor through the clip rows, and
// transport keys that post the window's own commands as if their buttons were clicked.
#pragma once

#include <windows.h>

namespace tape {

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

// What the routing acts on. The window supplies it; the tests supply a recorder.
class KeyTarget {
public:
    virtual bool IsDown(int virtualKey) const = 0;
    virtual bool CapsLockOn() const = 0;
    virtual bool BatchMode() const = 0;
    virtual int RowCount() const = 0;
    virtual int PageRows() const = 0;
    virtual int NotesColumn() const = 0;
    virtual Cell Cursor() const = 0;

    virtual void PostCommand(int command) = 0;
    virtual void PostShuttle(int scrollCode) = 0;
    // Moves the edit cursor; appends a row where the cell lies past the list.
    virtual void FocusCell(Cell cell) = 0;
    virtual void EnableLockedRows() = 0;
    // Reads the tape position and sets the cursor row's in or out point from it.
    virtual void MarkFromDeck(bool out) = 0;
    // Enter on the last row of a batch capture. False when no row may be added now.
    virtual bool AppendRow() = 0;
    // Removes the selected rows that were added here; true when any was.
    virtual bool RemoveSelectedAddedRows() = 0;
    virtual void SelectCellText() = 0;
    virtual bool ShuttleAtRest() = 0;

protected:
    ~KeyTarget() = default;
};

struct KeyState {
    bool capsMode = false;
    bool editing = false;  // the user types into the cursor's cell
    bool selectAllPending = false;
};

enum class KeyFate { Dispatch, Drop };

// Decides a key or character message of the tape window or one of its children. A key that no control
// may see any more has its code replaced by 0 in `message`, and is still dispatched.
KeyFate RouteKey(MSG& message, KeyState& state, KeyTarget& target);

}  // namespace tape
