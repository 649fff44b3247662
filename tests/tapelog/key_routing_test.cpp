#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tapelog/key_routing.h"

namespace tape {
namespace {

// Writes down what the routing asks of the window, on a list of `rows` rows.
class Recorder : public KeyTarget {
public:
    Recorder(int rows, Cell cursor, bool batch = true) : rows_(rows), cursor_(cursor), batch_(batch) {}

    bool IsDown(int key) const override { return down.contains(key); }
    bool CapsLockOn() const override { return caps; }
    bool BatchMode() const override { return batch_; }
    int RowCount() const override { return rows_; }
    int PageRows() const override { return 3; }
    int NotesColumn() const override { return batch_ ? 8 : 9; }
    Cell Cursor() const override { return cursor_; }

    void PostCommand(int command) override { Note("command " + std::to_string(command)); }
    void PostShuttle(int code) override { Note(code == SB_LINELEFT ? "shuttle left" : "shuttle right"); }
    void FocusCell(Cell cell) override {
        Note("focus " + std::to_string(cell.row) + "," + std::to_string(cell.column));
        cursor_ = cell;
    }
    void EnableLockedRows() override { Note("unlock"); }
    void MarkFromDeck(bool out) override { Note(out ? "mark out" : "mark in"); }
    bool AppendRow() override {
        Note("append");
        ++rows_;
        return true;
    }
    bool RemoveSelectedAddedRows() override {
        Note("remove");
        return removes;
    }
    void SelectCellText() override { Note("select all"); }
    bool ShuttleAtRest() override { return true; }

    std::set<int> down;
    bool caps = false;
    bool removes = true;
    std::vector<std::string> acts;

private:
    void Note(std::string act) { acts.push_back(std::move(act)); }

    int rows_;
    Cell cursor_;
    bool batch_;
};

using Acts = std::vector<std::string>;

struct Outcome {
    Acts acts;
    KeyFate fate;
    WPARAM key;  // as it goes on
};

Outcome Route(Recorder& target, KeyState& state, UINT message, WPARAM key) {
    MSG msg{nullptr, message, key, 0, 0, {}};
    const KeyFate fate = RouteKey(msg, state, target);
    return {target.acts, fate, msg.wParam};
}

TEST(KeyRouting, KeysOfTheGridAndOfTheTransport) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        std::set<int> down;
        bool caps;
        bool editing;
        Cell cursor;
        Acts acts;
        KeyFate fate = KeyFate::Dispatch;
        bool consumed = false;
    };
    const Case cases[] = {
        {"tab forward from the last notes cell",
         WM_CHAR,
         '\t',
         {},
         false,
         false,
         {2, 8},
         {"focus 0,1"},
         KeyFate::Drop},
        {"shift tab back from the first cell",
         WM_CHAR,
         '\t',
         {VK_SHIFT},
         false,
         false,
         {0, 1},
         {"focus 2,8"},
         KeyFate::Drop},
        {"tab within a row", WM_CHAR, '\t', {}, false, true, {1, 3}, {"focus 1,4"}, KeyFate::Drop},
        {"enter below", WM_KEYDOWN, VK_RETURN, {}, false, false, {1, 3}, {"focus 2,3"}},
        {"enter on the last row appends",
         WM_KEYDOWN,
         VK_RETURN,
         {},
         false,
         false,
         {2, 3},
         {"append", "focus 3,3"}},
        {"shift enter from the top wraps",
         WM_KEYDOWN,
         VK_RETURN,
         {VK_SHIFT},
         false,
         false,
         {0, 3},
         {"focus 2,3"}},
        {"left wraps to the notes", WM_KEYDOWN, VK_LEFT, {}, false, false, {1, 1}, {"focus 1,8"}},
        {"right wraps to the check", WM_KEYDOWN, VK_RIGHT, {}, false, false, {1, 8}, {"focus 1,1"}},
        {"arrows belong to a cell being edited", WM_KEYDOWN, VK_LEFT, {}, false, true, {1, 3}, {}},
        {"down wraps to the top", WM_KEYDOWN, VK_DOWN, {}, false, false, {2, 5}, {"focus 0,5"}},
        {"caps up plays", WM_KEYDOWN, VK_UP, {}, true, false, {1, 3}, {"command 4"}, KeyFate::Dispatch, true},
        {"caps down stops",
         WM_KEYDOWN,
         VK_DOWN,
         {},
         true,
         true,
         {1, 3},
         {"command 6"},
         KeyFate::Dispatch,
         true},
        {"caps left shuttles",
         WM_KEYDOWN,
         VK_LEFT,
         {},
         true,
         false,
         {1, 3},
         {"shuttle left"},
         KeyFate::Dispatch,
         true},
        {"caps keypad 1 jogs back",
         WM_KEYDOWN,
         VK_NUMPAD1,
         {},
         true,
         false,
         {1, 3},
         {"command 12"},
         KeyFate::Dispatch,
         true},
        {"caps keypad 3 jogs forward",
         WM_KEYDOWN,
         VK_NUMPAD3,
         {},
         true,
         false,
         {1, 3},
         {"command 15"},
         KeyFate::Dispatch,
         true},
        {"caps keypad 5 pauses",
         WM_KEYDOWN,
         VK_NUMPAD5,
         {},
         true,
         false,
         {1, 3},
         {"command 50"},
         KeyFate::Dispatch,
         true},
        {"caps keypad 7 rewinds",
         WM_KEYDOWN,
         VK_NUMPAD7,
         {},
         true,
         false,
         {1, 3},
         {"command 19"},
         KeyFate::Dispatch,
         true},
        {"caps keypad 9 winds",
         WM_KEYDOWN,
         VK_NUMPAD9,
         {},
         true,
         false,
         {1, 3},
         {"command 9"},
         KeyFate::Dispatch,
         true},
        {"keypad digits are plain without caps", WM_KEYDOWN, VK_NUMPAD8, {}, false, false, {1, 3}, {}},
        {"page down by a page", WM_KEYDOWN, VK_NEXT, {}, false, false, {0, 3}, {"focus 2,3"}},
        {"page up stops at the top", WM_KEYDOWN, VK_PRIOR, {}, false, false, {1, 3}, {"focus 0,3"}},
        {"shift page up winds", WM_KEYDOWN, VK_PRIOR, {VK_SHIFT}, false, false, {1, 3}, {"command 9"}},
        {"ctrl home to the top row", WM_KEYDOWN, VK_HOME, {VK_CONTROL}, false, false, {2, 4}, {"focus 0,4"}},
        {"home to the first cell", WM_KEYDOWN, VK_HOME, {}, false, false, {2, 4}, {"focus 2,1"}},
        {"shift end stops and is dropped",
         WM_KEYDOWN,
         VK_END,
         {VK_SHIFT},
         false,
         false,
         {2, 4},
         {"command 6"},
         KeyFate::Drop},
        {"ctrl end to the last row", WM_KEYDOWN, VK_END, {VK_CONTROL}, false, false, {0, 4}, {"focus 2,4"}},
        {"space selects the cell", WM_KEYDOWN, VK_SPACE, {}, false, false, {1, 2}, {"select all"}},
        {"shift space plays at rest", WM_KEYDOWN, VK_SPACE, {VK_SHIFT}, false, false, {1, 2}, {"command 4"}},
        {"shift insert marks", WM_KEYDOWN, VK_INSERT, {VK_SHIFT}, false, false, {1, 2}, {"command 24"}},
        {"delete removes added rows",
         WM_KEYDOWN,
         VK_DELETE,
         {},
         false,
         false,
         {1, 2},
         {"remove"},
         KeyFate::Drop},
        {"delete while editing is the cell's", WM_KEYDOWN, VK_DELETE, {}, false, true, {1, 2}, {}},
        {"left ctrl 6 unlocks", WM_KEYDOWN, '6', {VK_CONTROL, VK_LCONTROL}, false, false, {1, 2}, {"unlock"}},
        {"F8 captures", WM_KEYDOWN, VK_F8, {VK_F8}, false, false, {1, 2}, {"command 26"}},
        {"F5 marks in", WM_KEYDOWN, VK_F5, {VK_F5}, false, false, {1, 2}, {"mark in"}},
        {"F6 marks out", WM_KEYDOWN, VK_F6, {VK_F6}, false, false, {1, 2}, {"mark out"}},
        {"ctrl alt F5 only shuttles",
         WM_KEYDOWN,
         VK_F5,
         {VK_CONTROL, VK_MENU, VK_F5},
         false,
         false,
         {1, 2},
         {"shuttle right"}},
        {"ctrl alt F6 only rewinds",
         WM_KEYDOWN,
         VK_F6,
         {VK_CONTROL, VK_MENU, VK_F6},
         false,
         false,
         {1, 2},
         {"command 19"}},
        {"ctrl alt F3 shuttles left",
         WM_KEYDOWN,
         VK_F3,
         {VK_CONTROL, VK_MENU, VK_F3},
         false,
         false,
         {1, 2},
         {"shuttle left"}},
        {"ctrl alt F11 previews",
         WM_KEYDOWN,
         VK_F11,
         {VK_CONTROL, VK_MENU, VK_F11},
         false,
         false,
         {1, 2},
         {"command 27"}},
        {"enter's character is dropped", WM_CHAR, '\r', {}, false, false, {1, 2}, {}, KeyFate::Drop},
        {"a space typed in no edit is dropped", WM_CHAR, ' ', {}, false, false, {1, 2}, {}, KeyFate::Drop},
        {"a space typed while editing stays", WM_CHAR, ' ', {}, false, true, {1, 5}, {}},
        {"enter's key up is dropped", WM_KEYUP, VK_RETURN, {}, false, false, {1, 2}, {}, KeyFate::Drop},
    };
    for (const Case& c : cases) {
        Recorder target(3, c.cursor);
        target.down = c.down;
        target.caps = c.caps;
        KeyState state{.capsMode = c.caps, .editing = c.editing};
        const Outcome outcome = Route(target, state, c.message, c.key);
        EXPECT_EQ(outcome.acts, c.acts) << c.name;
        EXPECT_EQ(outcome.fate, c.fate) << c.name;
        EXPECT_EQ(outcome.key == 0, c.consumed) << c.name;
    }
}

TEST(KeyRouting, TypingStartsAnEditThatTabAndEnterEnd) {
    Recorder target(2, {0, 2});
    KeyState state;
    EXPECT_EQ(Route(target, state, WM_CHAR, 'x').fate, KeyFate::Dispatch);
    EXPECT_TRUE(state.editing);
    Route(target, state, WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(state.editing);

    // Space selects the whole cell once; its key-up is swallowed with it.
    Route(target, state, WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(state.selectAllPending);
    EXPECT_EQ(Route(target, state, WM_KEYUP, VK_SPACE).fate, KeyFate::Drop);
    EXPECT_EQ(Route(target, state, WM_KEYUP, VK_SPACE).fate, KeyFate::Dispatch);
}

TEST(KeyRouting, PrintToTapeNeitherAddsNorDeletesRows) {
    Recorder target(1, {0, 3}, false);
    KeyState state;
    EXPECT_EQ(Route(target, state, WM_KEYDOWN, VK_RETURN).acts, Acts{});
    EXPECT_EQ(Route(target, state, WM_KEYDOWN, VK_DELETE).fate, KeyFate::Drop);
    EXPECT_EQ(target.acts, Acts{});
}

}  // namespace
}  // namespace tape
