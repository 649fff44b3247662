/*
 * Turns a key or character message into cursor moves, posted commands and a verdict on whether the
 * message still goes to its control. A new Router serves each message, so what must last from
 * press to character to release lives in the caller's KeyState. A key press passes the Ctrl+Alt
 * chords, the Caps transport, the mark keys and last the grid keys. The Caps transport sets the
 * key code to 0 when it has used a key, which keeps the grid keys from acting on the same press.
 */
#include "tapelog/key_routing.h"

#include <algorithm>

#include "tapelog/tape_commands.h"

namespace tape {
namespace {

struct Chord {
    int functionKey;
    int command;  // or a shuttle step
    bool shuttle = false;
    // Without this flag a chord fires on every key press that arrives while its function key is
    // held; with it, only on the function key's own press, auto-repeat included.
    bool onlyAsMessageKey = false;
};

// Ctrl+Alt with a function key drives the deck.
constexpr Chord kChords[] = {
    {VK_F1, kPlay},
    {VK_F2, kStop},
    {VK_F3, SB_LINELEFT, true, true},
    {VK_F4, kPause},
    {VK_F5, SB_LINERIGHT, true, true},
    {VK_F6, kRewind},
    {VK_F7, kFastForward},
    {VK_F8, kRecordCapture},
    {VK_F9, kJogBack},
    {VK_F10, kJogForward},
    {VK_F11, kPreview},
    {VK_F12, kEject},
};

struct CapsKey {
    int key;
    int command;
};

// With Caps Lock on, the navigation block and the keypad become a transport.
constexpr CapsKey kCapsKeys[] = {
    {VK_END, kJogBack},       {VK_NUMPAD1, kJogBack},     {VK_NEXT, kJogForward}, {VK_NUMPAD3, kJogForward},
    {VK_NUMPAD5, kPause},     {VK_CLEAR, kPause},         {VK_HOME, kRewind},     {VK_NUMPAD7, kRewind},
    {VK_PRIOR, kFastForward}, {VK_NUMPAD9, kFastForward},
};

class Router {
public:
    Router(MSG& message, KeyState& state, KeyTarget& target)
        : message_(message), state_(state), target_(target) {}

    KeyFate KeyUp() {
        if (Key() == VK_RETURN) {
            state_.selectAllPending = false;
            return KeyFate::Drop;
        }
        // The press of this space selected the cell's text, so its release is kept from the
        // control as well.
        if (Key() == VK_SPACE && state_.selectAllPending) {
            state_.selectAllPending = false;
            return KeyFate::Drop;
        }
        return KeyFate::Dispatch;
    }

    KeyFate Character() {
        switch (Key()) {
            case '\t':
                // Tab acts on its character message; GridKey has no case for it, so the cursor
                // moves once per press.
                Tab();
                state_.editing = false;
                return KeyFate::Drop;
            case '\r': return KeyFate::Drop;
            case ' ':
                // Outside editing, the press has already selected the text or posted play or stop.
                // Letting the character through would overwrite the selection with a blank.
                if (!state_.editing) return KeyFate::Drop;
                break;
        }
        state_.editing = true;
        return KeyFate::Dispatch;
    }

    KeyFate KeyDown() {
        // Read afresh on each press, so a change of Caps Lock made while another window had the
        // keyboard is picked up here.
        state_.capsMode = target_.CapsLockOn();
        const bool ctrlAlt = Down(VK_CONTROL) && Down(VK_MENU);
        if (Down(VK_LCONTROL) && Key() == '6' && target_.RowCount() > 0) target_.EnableLockedRows();
        if (ctrlAlt) Chords();
        if (state_.capsMode) CapsTransport();
        if (Down(VK_F8)) target_.PostCommand(kRecordCapture);
        // Ctrl+Alt+F5 and F6 belong to the shuttle and to rewind.
        if (Down(VK_F6) && !ctrlAlt) target_.MarkFromDeck(true);
        if (Down(VK_F5) && !ctrlAlt) target_.MarkFromDeck(false);
        return GridKey();
    }

private:
    int Key() const { return static_cast<int>(message_.wParam); }
    bool Down(int key) const { return target_.IsDown(key); }
    bool Shift() const { return Down(VK_SHIFT); }
    void Consume() { message_.wParam = 0; }
    // An empty list gives 0 and not -1, so wrapping upwards still names a valid row.
    int LastRow() const { return std::max(target_.RowCount() - 1, 0); }
    int Notes() const { return target_.NotesColumn(); }

    void Move(int row, int column) { target_.FocusCell({row, column}); }

    // Columns run from 1 to Notes(); column 0 is never a target. With Notes() at 7, Tab in row 2,
    // column 7 goes to row 3, column 1, and Shift+Tab in row 0, column 1 goes to column 7 of the
    // last row.
    void Tab() {
        const Cell at = target_.Cursor();
        if (Shift()) {
            if (at.column > 1) return Move(at.row, at.column - 1);
            return Move(at.row > 0 ? at.row - 1 : LastRow(), Notes());
        }
        if (at.column < Notes()) return Move(at.row, at.column + 1);
        Move(at.row < LastRow() ? at.row + 1 : 0, 1);
    }

    void Chords() {
        for (const Chord& chord : kChords) {
            if (!Down(chord.functionKey)) continue;
            if (chord.onlyAsMessageKey && Key() != chord.functionKey) continue;
            if (chord.shuttle) {
                target_.PostShuttle(chord.command);
            } else {
                target_.PostCommand(chord.command);
            }
        }
    }

    void CapsTransport() {
        for (const CapsKey& key : kCapsKeys) {
            if (Key() != key.key) continue;
            target_.PostCommand(key.command);
            // GridKey runs next on the same message; with the code still in place, Page Up would
            // both wind the tape and page the list.
            Consume();
            return;
        }
    }

    // One of the four arrows: a shuttle step or transport key in Caps mode, the cell's while editing.
    KeyFate Arrow(int capsAction, bool shuttle, int row, int column) {
        if (state_.capsMode) {
            shuttle ? target_.PostShuttle(capsAction) : target_.PostCommand(capsAction);
            Consume();
        } else if (!state_.editing) {
            Move(row, column);
        }
        return KeyFate::Dispatch;
    }

    // The arrows wrap: left and right within the row, up and down within the column. In a list of
    // 4 rows, Down on row 3 goes to row 0. The destination is worked out in advance, and Arrow
    // ignores it in Caps mode or while editing.
    KeyFate GridKey() {
        const Cell at = target_.Cursor();
        const bool caps = state_.capsMode;
        const int key = Key();
        if (key == VK_LEFT || (caps && key == VK_NUMPAD4)) {
            return Arrow(SB_LINELEFT, true, at.row, at.column < 2 ? Notes() : at.column - 1);
        }
        if (key == VK_RIGHT || (caps && key == VK_NUMPAD6)) {
            return Arrow(SB_LINERIGHT, true, at.row, at.column >= Notes() ? 1 : at.column + 1);
        }
        if (key == VK_UP || (caps && key == VK_NUMPAD8)) {
            return Arrow(kPlay, false, at.row > 0 ? at.row - 1 : LastRow(), at.column);
        }
        if (key == VK_DOWN || (caps && key == VK_NUMPAD2)) {
            return Arrow(kStop, false, at.row < LastRow() ? at.row + 1 : 0, at.column);
        }
        switch (key) {
            case VK_RETURN: return Enter(at);
            case VK_SPACE: return Space();
            case VK_INSERT:
            case VK_NUMPAD0:
                if (Shift() || caps) target_.PostCommand(kMark);
                return KeyFate::Dispatch;
            // Paging stops at the ends and does not wrap. With 10 rows and a page of 4, Page Down
            // on row 8 gives min(9, 12), the last row.
            case VK_PRIOR:
                Shift() ? target_.PostCommand(kFastForward)
                        : Move(std::max(0, at.row - target_.PageRows()), at.column);
                return KeyFate::Dispatch;
            case VK_NEXT:
                Shift() ? target_.PostCommand(kPlay)
                        : Move(std::min(LastRow(), at.row + target_.PageRows()), at.column);
                return KeyFate::Dispatch;
            case VK_HOME:
                if (Shift()) {
                    target_.PostCommand(kRewind);
                } else if (!state_.editing) {
                    Down(VK_CONTROL) ? Move(0, at.column) : Move(at.row, 1);
                }
                return KeyFate::Dispatch;
            case VK_END:
                if (Shift()) {
                    target_.PostCommand(kStop);
                    return KeyFate::Drop;
                }
                if (!state_.editing) Down(VK_CONTROL) ? Move(LastRow(), at.column) : Move(at.row, Notes());
                return KeyFate::Dispatch;
            case VK_DELETE: return Delete();
            case VK_CAPITAL: state_.capsMode = !state_.capsMode; return KeyFate::Dispatch;
        }
        return KeyFate::Dispatch;
    }

    // Plain Enter never wraps. On the last row it stays, unless a batch job lets AppendRow add
    // one; RowCount is then read again, so the cursor lands on the new row. Editing ends in each
    // case.
    KeyFate Enter(Cell at) {
        if (Shift()) {
            Move(at.row > 0 ? at.row - 1 : LastRow(), at.column);
        } else if (at.row < LastRow()) {
            Move(at.row + 1, at.column);
        } else if (target_.BatchMode() && target_.AppendRow()) {
            Move(target_.RowCount() - 1, at.column);
        }
        state_.editing = false;
        return KeyFate::Dispatch;
    }

    KeyFate Space() {
        if (Shift() || state_.capsMode) {
            target_.PostCommand(target_.ShuttleAtRest() ? kPlay : kStop);
        } else if (!state_.editing) {
            // Makes KeyUp drop the release that belongs to this press.
            state_.selectAllPending = true;
            target_.SelectCellText();
        }
        return KeyFate::Dispatch;
    }

    // While typing, Delete belongs to the cell. Otherwise it acts in batch jobs only, and the cell
    // gets the key just when no added row was removed.
    KeyFate Delete() {
        if (state_.editing) return KeyFate::Dispatch;
        if (!target_.BatchMode()) return KeyFate::Drop;
        return target_.RemoveSelectedAddedRows() ? KeyFate::Drop : KeyFate::Dispatch;
    }

    MSG& message_;
    KeyState& state_;
    KeyTarget& target_;
};

}  // namespace

// Messages of other kinds pass unchanged, among them WM_SYSKEYDOWN, which Windows sends for a key
// pressed with Alt alone.
KeyFate RouteKey(MSG& message, KeyState& state, KeyTarget& target) {
    Router router(message, state, target);
    switch (message.message) {
        case WM_KEYDOWN: return router.KeyDown();
        case WM_KEYUP: return router.KeyUp();
        case WM_CHAR: return router.Character();
        default: return KeyFate::Dispatch;
    }
}

}  // namespace tape
