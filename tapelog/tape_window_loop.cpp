/*
 * Takes messages off the calling thread's queue and offers the key messages of job.window and its
 * children to RouteKey before normal dispatch. RouteKey asks and acts through one Routing object,
 * which reads the TapeJob afresh at each call and keeps no copy of the rows or the cursor. What a
 * key sets off leaves here as posted messages, focus changes or direct edits of the rows. The job
 * is held by reference and must outlive the loop.
 */
#include "tapelog/tape_window_loop.h"

#include "libs/win/window.h"
#include "tapelog/clip_pane.h"
#include "tapelog/deck_link.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_window.h"

namespace tape {
namespace {

// Key messages of the tape window and its children go through the routing; all else as usual.
class Routing final : public KeyTarget {
public:
    explicit Routing(TapeJob& job) : job_(job) {}

    bool IsDown(int key) const override { return win::IsKeyDown(key); }
    bool CapsLockOn() const override { return (GetKeyState(VK_CAPITAL) & 1) != 0; }
    bool BatchMode() const override { return job_.batch; }
    int RowCount() const override { return static_cast<int>(job_.rows.size()); }
    int PageRows() const override {
        // At least 1, also for a pane lower than one row or not there yet.
        return job_.pane ? std::max(win::Height(win::ClientRect(job_.pane)) / kRowHeight, 1) : 1;
    }
    int NotesColumn() const override { return job_.Notes(); }
    Cell Cursor() const override { return job_.cursor; }

    void PostCommand(int command) override { win::PostCommand(job_.window, command); }
    void PostShuttle(int code) override { PostMessageA(job_.window, WM_HSCROLL, code, 0); }
    void FocusCell(Cell cell) override { FocusClipCell(cell); }
    void EnableLockedRows() override { EnableLockedCells(); }

    // Outside batch mode a selected cursor row is moved whole, whichever point was asked for: in
    // 100, out 250 and a deck at 400 give in 400, out 550. Otherwise one point of the cursor row
    // is set, after an attempt to append a row if the cursor is off the list or on a locked row.
    void MarkFromDeck(bool out) override {
        job_.deck->Request(kDeckPosition);
        if (!job_.runIdle || !job_.previewIdle) return;
        job_.commandReady = true;
        const Cell before = job_.cursor;
        const int now = static_cast<int>(job_.timecodeNow.load());
        std::vector<ClipRow>& rows = job_.rows;
        const bool inside = before.row >= 0 && before.row < RowCount();
        if (!job_.batch && inside && rows[before.row].selected) {
            ClipRow& row = rows[before.row];
            row.out += now - row.in;
            row.in = now;
            ShowPoints(before.row);
            return;
        }
        if (!inside || rows[before.row].locked) {
            if (AppendRow()) FocusClipCell({RowCount() - 1, kInColumn});
        }
        if (job_.cursor.column <= kInColumn) FocusClipCell({job_.cursor.row, out ? kOutColumn : kInColumn});
        if (rows.empty()) return;
        // The reference is taken after AppendRow, since growing the vector can invalidate earlier
        // ones.
        ClipRow& row = rows[job_.cursor.row];
        (out ? row.out : row.in) = now;
        row.dropFrame = job_.dropFrameDisplay;
        ShowPoints(job_.cursor.row);
        RepaintCell(before);
    }

    bool AppendRow() override {
        // The qualifier picks the free function; without it the member would call itself.
        if (!tape::AppendRow()) return false;
        LayoutPane();
        return true;
    }

    bool RemoveSelectedAddedRows() override {
        if (!RowsMayChange()) return false;
        bool changed = false;
        for (ClipRow& row : job_.rows) {
            const bool mark = row.selected && row.added;
            // Compared before the mark is overwritten: the result says whether a mark changed, not
            // how many rows went.
            changed |= mark != row.removal;
            row.removal = mark;
        }
        RemoveMarkedRows();
        if (job_.pane) {
            const RECT client = win::ClientRect(job_.pane);
            PostMessageA(job_.pane, WM_SIZE, 0, MAKELPARAM(win::Width(client), win::Height(client)));
        }
        return changed;
    }

    void SelectCellText() override {
        if (const HWND cell = CellWindow(job_.cursor)) PostMessageA(cell, EM_SETSEL, 0, -1);
    }

    bool ShuttleAtRest() override {
        DeckLink& deck = *job_.deck;
        deck.CheckSpeedNames();
        // The label's text is the evidence: at rest it shows the name of the middle speed.
        return win::WindowText(job_.shuttleLabel).substr(0, 130) == deck.ShuttleName(deck.MiddleSpeed());
    }

private:
    TapeJob& job_;
};

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR;
}

}  // namespace

void RunTapeLoop(TapeJob& job) {
    Routing routing(job);
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) return;
        // Zero means WM_QUIT, which does not end this loop; kEndTapeLoop for job.window does.
        if (got == 0) continue;
        if (message.hwnd == job.window && message.message == kEndTapeLoop) return;
        const bool ours = message.hwnd == job.window || IsChild(job.window, message.hwnd);
        // A dropped WM_KEYDOWN never reaches TranslateMessage, so no WM_CHAR follows from it.
        if (ours && IsKeyMessage(message.message) && RouteKey(message, job.keys, routing) == KeyFate::Drop) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace tape
