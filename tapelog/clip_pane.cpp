/*
 * Shows the job's clip rows as a scrolling pane of child windows and carries the user's edits back
 * into the records. Job->rows holds the data; a row window finds its record by its control id, the
 * row's index, and a cell's id gives its column. Changes in row order therefore destroy the
 * windows from the first affected row on and build them again. Cells report to their row window,
 * which updates the record and, for some columns, the other selected rows. RegisterPaneClasses has
 * to run before the pane is created, and a function that does not test Job expects it to be set.
 */
#include "tapelog/clip_pane.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "callback/include/file_names.h"
#include "callback/include/numbers.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "tapelog/file_offers.h"
#include "tapelog/tape_job.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr char kOddRowClass[] = "LINECLASS_O";  // rows 1, 3, 5 ...: index 0, 2, 4
constexpr char kEvenRowClass[] = "LINECLASS_E";
constexpr char kEditClass[] = "MYEDIT2";
constexpr char kButtonClass[] = "MYBUTTON";
constexpr size_t kTextLimit = 1000;

constexpr COLORREF kOddIndexColour = RGB(198, 195, 198);
constexpr COLORREF kEvenIndexColour = RGB(193, 191, 193);
constexpr COLORREF kFocusColour = RGB(160, 160, 164);
constexpr COLORREF kWaitingColour = RGB(204, 68, 68);
constexpr COLORREF kRunningColour = RGB(0, 255, 0);
constexpr COLORREF kRunningInsideColour = RGB(50, 230, 210);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The system's own edit and button procedures, filled in by RegisterSuperclass. RowEdit and
// RowButton pass their messages on to them, so both must be set before the first cell is created.
WNDPROC EditProcedure = nullptr;
WNDPROC ButtonProcedure = nullptr;

// The frames of one rate that as many frames of another last, to the nearest. Rates of one whole number
// count frame for frame: a deck that spells 29.97 as 2997/100 runs at the program's 30000/1001, and an
// offset of ten hours must not lose a frame to the spelling.
int Reframe(int frames, double from, double to) {
    // 23.976 and 24 both round to 24, so the count is returned as it is. Otherwise the duration is
    // kept: 250 frames at 25 become 250 * 30 / 25 = 300 at 30.
    if (std::lround(from) == std::lround(to)) return frames;
    return static_cast<int>(std::llround(frames * to / from));
}

// The program's length in frames of the rows.
int PrintLength() {
    const TapeJob& job = *Job;
    if (job.videoPlayer) return Reframe(job.videoLength, job.programRate, job.rowRate);
    // Without a video player the sound sets the length. With no sample rate to divide by, the
    // stored frame count is used; otherwise 160800 samples at 48000 and 30 frames per second are
    // 100.5 frames, cut to 100.
    if (job.audioSampleRate <= 0) return job.audioLengthFrames;
    constexpr double kWhole = 1e-9;  // the sound ends on a frame's start, not just before it
    return static_cast<int>(job.audioLengthSamples * job.rowRate / job.audioSampleRate + kWhole);
}

struct Brushes {
    win::Brush odd{CreateSolidBrush(kOddIndexColour)};
    win::Brush even{CreateSolidBrush(kEvenIndexColour)};
    win::Brush focus{CreateSolidBrush(kFocusColour)};
    win::Brush waiting{CreateSolidBrush(kWaitingColour)};
    win::Brush running{CreateSolidBrush(kRunningColour)};
    win::Brush runningInside{CreateSolidBrush(kRunningInsideColour)};
};

Brushes& RowBrushes() {
    static Brushes& brushes = *new Brushes;  // for the process: the classes keep two of them
    return brushes;
}

std::vector<ClipRow>& Rows() {
    return Job->rows;
}

bool Batch() {
    return Job->batch;
}

const Columns& Layout() {
    return ColumnsOf(Batch());
}

int RowOf(HWND cell) {
    return static_cast<int>(GetWindowLongPtrA(GetParent(cell), GWLP_ID));
}

int ColumnOf(HWND cell) {
    return GetDlgCtrlID(cell) - kCellIdBase;
}

bool ValidRow(int row) {
    return row >= 0 && row < static_cast<int>(Rows().size());
}

struct CellSpec {
    const char* className;
    DWORD style;
    int x;
    int width;
};

// The first six columns have fixed places. From column 6 on each box takes 20 pixels, starting at
// 565, where the file cell ends (390 + 175), so column 8 starts at 605. The notes cell follows the
// same rule for its start but is 200 wide.
CellSpec SpecOf(int column) {
    const Columns& columns = Layout();
    if (column == kNumberColumn) return {"BUTTON", BS_PUSHBUTTON, 0, 40};
    if (column == kCheckColumn) return {kButtonClass, BS_AUTOCHECKBOX, 40, 20};
    if (column == kTapeColumn) return {kEditClass, ES_AUTOHSCROLL, 60, 110};
    if (column == kInColumn) return {kEditClass, 0, 170, 110};
    if (column == kOutColumn) return {kEditClass, 0, 280, 110};
    if (column == kFileColumn) return {kEditClass, ES_AUTOHSCROLL, 390, 175};
    const int x = 565 + 20 * (column - 6);
    if (column == columns.notes) return {kEditClass, ES_AUTOHSCROLL, x, 200};
    return {kButtonClass, BS_AUTOCHECKBOX, x, 20};
}

void SetText(HWND cell, const std::string& text) {
    // Setting an edit's text makes it send EN_CHANGE, which comes back through OnCommand to
    // SyncText. Equal text is left alone, which spares that trip and a repaint.
    if (cell && win::WindowText(cell) != text) SetWindowTextA(cell, text.c_str());
}

void SetCheck(HWND cell, int value) {
    if (cell) SendMessageA(cell, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Gives null for a column outside the cell array and for a row whose windows are destroyed.
// SetText, SetCheck and Enable ignore null, so their callers need not test for it.
HWND CellOf(const ClipRow& row, int column) {
    return column >= 0 && column < kCellCount ? row.cells[column] : nullptr;
}

void Enable(const ClipRow& row, int column, bool enabled) {
    if (const HWND cell = CellOf(row, column)) EnableWindow(cell, enabled);
}

bool HasVideoRecorder() {
    return Batch() ? Job->video.Present() : Job->videoPlayer != nullptr;
}

bool HasAudioRecorder() {
    return Batch() ? Job->audio.Present() : Job->audioPlayer != nullptr;
}

// Texts, boxes and enabled cells from the row's record.
void FillRow(int index) {
    const ClipRow& row = Rows()[index];
    const Columns& columns = Layout();
    SetText(CellOf(row, kNumberColumn), std::to_string(index + 1));
    SetText(CellOf(row, kTapeColumn), row.tape);
    SetText(CellOf(row, kFileColumn), row.file);
    SetText(CellOf(row, columns.notes), row.notes);
    ShowPoints(index);
    SetCheck(CellOf(row, kCheckColumn), row.checked);
    SetCheck(CellOf(row, columns.video), row.video);
    if (Batch()) {
        SetCheck(CellOf(row, columns.audio1), row.audio);
    } else {
        SetCheck(CellOf(row, columns.audio1), row.tracks[0]);
        SetCheck(CellOf(row, columns.audio2), row.tracks[1]);
    }
    for (const int column :
         {kTapeColumn, kInColumn, kOutColumn, kFileColumn, columns.audio1, columns.video}) {
        Enable(row, column, !row.locked);
    }
    // Has to follow the loop, which enables these cells again in a row that is not locked.
    if (!HasVideoRecorder()) Enable(row, columns.video, false);
    if (!HasAudioRecorder()) {
        Enable(row, columns.audio1, false);
        Enable(row, columns.audio2, false);
    }
}

class ClipPane;
ClipPane* Pane();

// What the job asks of the rows' windows.
class PaneRows final : public RowsView {
    // The tape:: prefix picks the free functions; without it each member would call itself.
    void RepaintCell(tape::Cell cell) override { tape::RepaintCell(cell); }
    void ReadPointCells(int row) override { tape::ReadPointCells(row); }
    void RemoveMarkedRows() override { tape::RemoveMarkedRows(); }
    void DestroyRows() override { tape::DestroyRows(); }
};

PaneRows ThePaneRows;

void PlaceRowWindow(int index, int width);
void PlaceRowWindow(int index);

void BuildRowWindow(int index) {
    // RowWindow::OnCreate runs inside CreateChild and learns from activeRow which record gets the
    // cell handles, so the record must be in Rows() already. The window is stored before
    // PlaceRowWindow, which does nothing without it, and FillRow needs the cells that OnCreate
    // made.
    Job->activeRow = index;
    const HWND window = win::CreateChild(Job->pane, index % 2 == 0 ? kOddRowClass : kEvenRowClass, index, 0,
                                         win::MakeRect(0, 0, kRowWidth, kRowHeight), "abcd");
    Rows()[index].window = window;
    PlaceRowWindow(index);
    FillRow(index);
}

void DestroyRowWindows(size_t from) {
    for (size_t i = from; i < Rows().size(); ++i) {
        ClipRow& row = Rows()[i];
        if (row.window) DestroyWindow(row.window);
        row.window = nullptr;
        row.cells = {};
    }
}

// Runs on each EN_CHANGE, so tape, file and notes texts reach the record as they are typed. The in
// and out columns match no branch: half-typed timecode is not read until PointLeft or
// ReadPointCells.
void SyncText(int index, int column) {
    if (!ValidRow(index)) return;
    ClipRow& row = Rows()[index];
    const HWND cell = CellOf(row, column);
    if (!cell) return;
    std::string text = win::WindowText(cell).substr(0, kTextLimit - 1);
    if (column == kTapeColumn) {
        row.tape = std::move(text);
    } else if (column == kFileColumn) {
        row.file = std::move(text);
    } else if (column == Layout().notes) {
        row.notes = std::move(text);
    }
}

// A superclassed edit cell: it tells the job where the cursor is.
class RowEdit final : public win::Window {
    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            case WM_SETFOCUS: TakeCursor(Hwnd()); break;
            // LeaveCell runs before the edit's own procedure, which then sends EN_KILLFOCUS to the
            // row window; for a timecode cell that leads on to PointLeft.
            case WM_KILLFOCUS: LeaveCell(); break;
        }
        return Default(message);
    }

    LRESULT Default(const win::Message& message) override {
        return CallWindowProcA(EditProcedure, Hwnd(), message.id, message.wParam, message.lParam);
    }

    // In a batch, leaving a file cell cuts its text to the name that BreakUpFileName puts in bare.
    // Leaving the tape cell of a selected, unlocked row gives its name to every selected row that
    // is not locked. A print row keeps both texts as typed.
    void LeaveCell() {
        Job->keys.editing = false;
        if (!Batch()) return;
        const int index = RowOf(Hwnd());
        if (!ValidRow(index)) return;
        ClipRow& row = Rows()[index];
        const int column = ColumnOf(Hwnd());
        if (column == kFileColumn) {
            char bare[kPathLength] = {};
            BreakUpFileName(win::WindowText(Hwnd()).substr(0, 999).c_str(), nullptr, bare, nullptr);
            SetText(Hwnd(), bare);
            row.file = bare;
        } else if (column == kTapeColumn && row.selected && !row.locked) {
            const std::string name = win::WindowText(Hwnd()).substr(0, 999);
            for (size_t i = 0; i < Rows().size(); ++i) {
                if (!Rows()[i].selected || Rows()[i].locked) continue;
                Rows()[i].tape = name;
                SetText(Rows()[i].cells[kTapeColumn], name);
            }
        }
    }

public:
    // Both cells are repainted because CellColours picks the focus colour by comparing with
    // Job->cursor. If the old cell is gone, RepaintCell finds no window and does nothing.
    static void TakeCursor(HWND cell) {
        const tape::Cell old = Job->cursor;
        Job->cursor = {RowOf(cell), ColumnOf(cell)};
        RepaintCell(old);
        RepaintCell(Job->cursor);
    }
};

class RowButton final : public win::Window {
    LRESULT OnMessage(const win::Message& message) override {
        if (message.id == WM_SETFOCUS) RowEdit::TakeCursor(Hwnd());
        return Default(message);
    }

    LRESULT Default(const win::Message& message) override {
        return CallWindowProcA(ButtonProcedure, Hwnd(), message.id, message.wParam, message.lParam);
    }
};

class RowWindow final : public win::Window {
    bool OnCreate(const CREATESTRUCTA&) override {
        ClipRow& row = Rows()[Job->activeRow];
        const int last = Batch() ? kBatchColumns.notes : kPrintColumns.notes;
        const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        for (int column = 0; column <= last; ++column) {
            const CellSpec spec = SpecOf(column);
            row.cells[column] = win::CreateChild(Hwnd(), spec.className, kCellIdBase + column, spec.style,
                                                 win::MakeRect(spec.x, 0, spec.width, kRowHeight));
            win::SetFont(row.cells[column], font);
            // Compares addresses, not letters, which works because SpecOf returns the kEditClass
            // array itself.
            if (spec.className == kEditClass)
                SendMessageA(row.cells[column], EM_LIMITTEXT, kTextLimit - 1, 0);
        }
        return true;
    }

    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            // Cells ask their parent for colours and a background brush. A disabled edit sends
            // WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT, so the cells of locked rows need that
            // case too.
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORSTATIC:
                return reinterpret_cast<LRESULT>(CellColours(reinterpret_cast<HDC>(message.wParam),
                                                             reinterpret_cast<HWND>(message.lParam)));
        }
        return Window::OnMessage(message);
    }

    void OnCommand(const win::Command& command) override {
        const int index = static_cast<int>(GetWindowLongPtrA(Hwnd(), GWLP_ID));
        if (!ValidRow(index)) return;
        const int column = command.id - kCellIdBase;
        const bool click = command.code == BN_CLICKED || command.code == BN_DOUBLECLICKED;
        if (command.code == EN_CHANGE) return SyncText(index, column);
        if (command.code == EN_KILLFOCUS && (column == kInColumn || column == kOutColumn)) {
            return PointLeft(index, column);
        }
        if (!click) return;
        Job->activeRow = index;
        if (column == kNumberColumn) return Select(index);
        if (column == kCheckColumn) return ToggleCheck(index);
        ToggleTrack(index, column);
    }

    void OnSize(int width, int) override {
        PlaceRowWindow(static_cast<int>(GetWindowLongPtrA(Hwnd(), GWLP_ID)), width);
    }

    // The first match wins: running and then waiting for the file cell, selection for the check
    // box, then the cursor, then the stripes. In the other cells selection only turns the text
    // white and goes on to the stripe, so the cursor cell of a selected row does not get white
    // text. The returned brushes stay owned by RowBrushes.
    HBRUSH CellColours(HDC dc, HWND cell) {
        const int index = RowOf(cell);
        const int column = ColumnOf(cell);
        if (!ValidRow(index)) return RowBrushes().odd.Get();
        const ClipRow& row = Rows()[index];
        Brushes& brushes = RowBrushes();
        const auto paint = [dc](COLORREF colour, const win::Brush& brush) {
            if (dc) {
                SetBkMode(dc, TRANSPARENT);
                SetBkColor(dc, colour);
            }
            return brush.Get();
        };
        if (column == kFileColumn && row.running) {
            return Job->runInside ? paint(kRunningInsideColour, brushes.runningInside)
                                  : paint(kRunningColour, brushes.running);
        }
        if (column == kFileColumn && row.waiting) return paint(kWaitingColour, brushes.waiting);
        if (column == kCheckColumn && row.selected) {
            paint(kWhite, brushes.waiting);
            return brushes.waiting.Get();
        }
        if (Job->cursor == tape::Cell{index, column}) return paint(kFocusColour, brushes.focus);
        if (dc && row.selected) SetTextColor(dc, kWhite);
        return index % 2 ? paint(kOddIndexColour, brushes.odd) : paint(kEvenIndexColour, brushes.even);
    }

    static void RepaintRow(int index) {
        win::Invalidate(Rows()[index].window);
        for (HWND cell : Rows()[index].cells)
            if (cell) win::Invalidate(cell);
    }

    // Shift replaces the selection with the range from the anchor to the clicked row and leaves
    // the anchor: with a selected anchor at 2, a Shift click on 5 gives 2 to 5 and a further one
    // on 0 gives 0 to 2. If the anchor row is not selected, Shift just clears everything. Ctrl
    // flips one row, a plain click selects that row alone, and both move the anchor.
    void Select(int index) {
        std::vector<ClipRow>& rows = Rows();
        const int anchor = Job->anchor;
        // Read before the Shift branch clears the rows, or the range would always be dropped.
        const bool anchorSelected = ValidRow(anchor) && rows[anchor].selected;
        const bool shift = win::IsKeyDown(VK_SHIFT);
        const bool ctrl = win::IsKeyDown(VK_CONTROL);
        const auto setSelected = [&](int i, bool selected) {
            if (rows[i].selected == selected) return;
            rows[i].selected = selected;
            RepaintRow(i);
        };
        if (shift) {
            for (int i = 0; i < static_cast<int>(rows.size()); ++i) setSelected(i, false);
            if (anchorSelected) {
                for (int i = std::min(anchor, index); i <= std::max(anchor, index); ++i) setSelected(i, true);
            }
            return;
        }
        if (ctrl) {
            setSelected(index, !rows[index].selected);
        } else {
            for (int i = 0; i < static_cast<int>(rows.size()); ++i) setSelected(i, i == index);
        }
        Job->anchor = index;
    }

    // The clicked row sets the value: if it is checked and the other selected rows are mixed, all
    // of them end unchecked. The selection takes part only if the clicked row belongs to it.
    // Locked rows change as well, unlike in ToggleTrack.
    void ToggleCheck(int index) {
        std::vector<ClipRow>& rows = Rows();
        const int checked = rows[index].checked ? 0 : 1;
        const auto apply = [&](int i) {
            rows[i].checked = checked;
            SetCheck(rows[i].cells[kCheckColumn], checked);
            RepaintRow(i);
        };
        apply(index);
        if (!rows[index].selected) return;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            if (rows[i].selected) apply(i);
        }
    }

    // The field behind a track box, or null for a column that is no track. The first audio box
    // stands for row.audio in a batch and for the first track in a print row.
    static int* TrackOf(ClipRow& row, int column) {
        const Columns& columns = Layout();
        if (column == columns.video) return &row.video;
        if (column == columns.audio1) return Batch() ? &row.audio : &row.tracks[0];
        if (column == columns.audio2) return &row.tracks[1];
        return nullptr;
    }

    void ToggleTrack(int index, int column) {
        std::vector<ClipRow>& rows = Rows();
        int* const track = TrackOf(rows[index], column);
        if (!track) return;
        const int value = *track ? 0 : 1;
        *track = value;
        SetCheck(rows[index].cells[column], value);
        if (!rows[index].selected) return;
        // TrackOf depends only on the column and the layout, and it gave a field for the clicked
        // row, so it cannot be null here.
        for (ClipRow& row : rows) {
            if (!row.selected || row.locked) continue;
            *TrackOf(row, column) = value;
            SetCheck(row.cells[column], value);
        }
    }

    void PointLeft(int index, int column) {
        ClipRow& row = Rows()[index];
        const std::string inText = win::WindowText(row.cells[kInColumn]).substr(0, 1000);
        const std::string outText = win::WindowText(row.cells[kOutColumn]).substr(0, 31);
        const std::string& edited = column == kInColumn ? inText : outText;
        const int rate = FrameRate;
        int drop = row.dropFrame;
        // A comma in the edited text switches the row to drop-frame, a full stop without a comma
        // to non-drop, and text with neither keeps the row's mode. Rates other than 30 clear
        // drop-frame for the row and the display.
        if (rate != 30) {
            drop = 0;
            Job->dropFrameDisplay = 0;
        } else if (edited.find(',') != std::string::npos) {
            drop = 1;
        } else if (edited.find('.') != std::string::npos) {
            drop = 0;
        }
        const bool isIn = column == kInColumn;
        if (drop != row.dropFrame) {
            // The other point's text is read again the new way.
            if (!Batch() && !isIn) row.dropFrame = drop;
            int& otherPoint = isIn ? row.out : row.in;
            // The text is made with the flag the row holds now and read with the new one. Where
            // the two differ, the digits stay and the frame number moves: going to drop-frame, one
            // hour stays one hour while its count goes from 108000 to 107892. For a print row
            // whose out point was edited the flag is already the new one, so both steps use one
            // mode.
            const std::string shown = TimecodeText(otherPoint, rate, row.dropFrame != 0);
            otherPoint = string_to_frame(shown.c_str(), 0, TimeField::Plain, drop, rate, otherPoint);
        }
        const int old = isIn ? row.in : row.out;
        const int other = isIn ? row.out : row.in;
        const int value =
            string_to_frame(edited.c_str(), other, isIn ? TimeField::In : TimeField::Out, drop, rate, old);
        const int change = value - old;
        if (Batch()) {
            if (row.selected) {
                (Job->cursor.column > kInColumn ? row.out : row.in) = value;
            } else {
                (isIn ? row.in : row.out) = value;
            }
        } else {
            // The program's length is fixed, so editing either point moves the whole print row.
            // With in 100, out 150 and a length of 50, typing 170 as the out point gives a change
            // of 20: in becomes 120 and out 170.
            row.in += change;
            row.out = row.in + PrintLength();
        }
        // Set before ShowPoints, which formats by this flag and replaces the typed text with the
        // timecode of the stored frames.
        row.dropFrame = drop;
        ShowPoints(index);
    }
};

class ClipPane final : public win::Window {
public:
    int vertical = 0;
    int horizontal = 0;

    int ContentHeight() const { return kRowHeight * static_cast<int>(Rows().size()); }

    void Scroll(int bar, int newOffset) {
        const RECT client = win::ClientRect(Hwnd());
        const bool vert = bar == SB_VERT;
        const int page = vert ? win::Height(client) : win::Width(client);
        const int content = vert ? ContentHeight() : kRowWidth;
        // With 600 pixels of rows in a client of 400 the offset stays within 0 to 200; when
        // everything fits, it is 0.
        newOffset = std::clamp(newOffset, 0, std::max(0, content - page));
        int& offset = vert ? vertical : horizontal;
        if (newOffset != offset) {
            offset = newOffset;
            for (size_t i = 0; i < Rows().size(); ++i) PlaceRowWindow(static_cast<int>(i));
            if (!vert && Job->heading) {
                const RECT strip = win::RectInParent(Job->heading);
                SetWindowPos(Job->heading, nullptr, -offset, strip.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        UpdateBars();
        UpdateWindow(Hwnd());
    }

    void UpdateBars() {
        const RECT client = win::ClientRect(Hwnd());
        SCROLLINFO bar{sizeof bar,
                       SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                       0,
                       ContentHeight(),
                       static_cast<UINT>(win::Height(client)),
                       vertical,
                       0};
        SetScrollInfo(Hwnd(), SB_VERT, &bar, TRUE);
        bar.nMax = kRowWidth;
        bar.nPage = static_cast<UINT>(win::Width(client));
        bar.nPos = horizontal;
        SetScrollInfo(Hwnd(), SB_HORZ, &bar, TRUE);
    }

    void ShowRow(int index) {
        const RECT client = win::ClientRect(Hwnd());
        const int top = index * kRowHeight;
        // Moves as little as possible: a row above the view becomes the top one, a row below it
        // the bottom one, and a fully visible row changes nothing.
        int offset = vertical;
        if (top < offset) offset = top;
        if (top + kRowHeight > offset + win::Height(client)) offset = top + kRowHeight - win::Height(client);
        Scroll(SB_VERT, offset);
    }

private:
    bool OnCreate(const CREATESTRUCTA&) override {
        // Set before loading, because AppendRow refuses to work without a pane and PlaceRowWindow
        // finds the scroll offsets through it.
        Job->pane = Hwnd();
        Job->rowsView = &ThePaneRows;
        Job->batch ? LoadBatchRows() : LoadPrintRow();
        return true;
    }

    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            case WM_VSCROLL: OnScroll(SB_VERT, message.wParam); return 0;
            case WM_HSCROLL: OnScroll(SB_HORZ, message.wParam); return 0;
        }
        return Window::OnMessage(message);
    }

    void OnScroll(int bar, WPARAM wParam) {
        const bool vert = bar == SB_VERT;
        const RECT client = win::ClientRect(Hwnd());
        const int page = vert ? win::Height(client) : win::Width(client);
        const int line = vert ? kRowHeight : 3;
        const int offset = vert ? vertical : horizontal;
        int step = 0;
        // The horizontal codes have the same values as the vertical ones, so one switch serves
        // both bars. The thumb codes carry an absolute position, turned into a step here because
        // Scroll gets offset + step. Any other code leaves the step at 0.
        switch (LOWORD(wParam)) {
            case SB_LINEUP: step = -line; break;
            case SB_LINEDOWN: step = line; break;
            case SB_PAGEUP: step = -page; break;
            case SB_PAGEDOWN: step = page; break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: step = static_cast<int>(HIWORD(wParam)) - offset; break;
        }
        Scroll(bar, offset + step);
    }

    void OnSize(int width, int) override {
        // Scrolling to the present offsets clamps them to the new client size, so a pane that has
        // grown pulls its rows back in. At kRowWidth or wider the horizontal offset has thereby
        // become 0, and the heading can start at the left edge.
        Scroll(SB_VERT, vertical);
        Scroll(SB_HORZ, horizontal);
        if (width >= kRowWidth && Job->heading) {
            win::Place(Job->heading,
                       win::MakeRect(0, 45, win::Width(win::ClientRect(Job->window)), kRowHeight));
        }
        for (const ClipRow& row : Rows()) {
            if (row.window) SendMessageA(row.window, WM_SIZE, 0, MAKELPARAM(width, kRowHeight));
        }
    }

    void LoadBatchRows() {
        AppendRow();
        const std::vector<BatchCaptureRecord> given = std::move(Job->given);
        // Three records give four rows: the first fills the row made above, the others append one
        // each, and a new row follows at the end.
        for (size_t k = 0; k < given.size(); ++k) {
            if (k > 0) AppendRow();
            ClipRow loaded = RowFromRecord(given[k]);
            ClipRow& row = Rows().back();
            // The loaded record replaces one whose windows exist already, so the handles are
            // carried over first; without them FillRow would have no cells to write to.
            loaded.window = row.window;
            loaded.cells = row.cells;
            loaded.added = false;
            row = std::move(loaded);
            FillRow(static_cast<int>(Rows().size()) - 1);
        }
        if (!given.empty()) AppendRow();
        FocusClipCell({static_cast<int>(Rows().size()) - 1, kInColumn});
    }

    void LoadPrintRow() {
        AppendRow();
        ClipRow& row = Rows()[0];
        const bool video = Job->videoPlayer != nullptr;
        // The video start and the timeline offset are converted together from the program's rate
        // to the rate of the rows; the audio start is used as it stands.
        row.in = video ? Reframe(Job->timelineOffset + Job->videoStart, Job->programRate, Job->rowRate)
                       : Job->timelineOffset + Job->audioStartFrames;
        row.out = row.in + PrintLength();
        row.dropFrame = FrameRate == 30 ? Job->dropFrameDisplay.load() : 0;
        row.file = Job->programFile.empty() ? "No File" : Job->programFile;
        row.notes = "Your Project";
        row.selected = true;
        row.video = video;
        const int audio = Job->audioPlayer ? 1 : 0;
        row.audio = row.tracks[0] = row.tracks[1] = audio;
        FillRow(0);
    }
};

ClipPane* Pane() {
    return Job && Job->pane ? win::Window::From<ClipPane>(Job->pane) : nullptr;
}

void PlaceRowWindow(int index, int width) {
    const ClipPane* pane = Pane();
    const HWND window = Rows()[index].window;
    if (!pane || !window) return;
    SetWindowPos(window, nullptr, -pane->horizontal, index * kRowHeight - pane->vertical,
                 std::max(width, kRowWidth), kRowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Copies a system class under a new name with the given procedure in front. The copy keeps the
// extra window bytes that the base procedure uses, and dropping CS_GLOBALCLASS makes the class
// local to this module. If the base class is not found, nothing is registered and baseProcedure
// stays as it was.
void RegisterSuperclass(const char* base, const char* name, WNDPROC procedure, WNDPROC& baseProcedure) {
    WNDCLASSA record{};
    if (!GetClassInfoA(nullptr, base, &record)) return;
    baseProcedure = record.lpfnWndProc;
    record.style &= ~CS_GLOBALCLASS;
    record.lpfnWndProc = procedure;
    record.hInstance = win::ThisModule();
    record.lpszClassName = name;
    RegisterClassA(&record);
}

void PlaceRowWindow(int index) {
    const ClipPane* pane = Pane();
    PlaceRowWindow(index, pane ? win::Width(win::ClientRect(pane->Hwnd())) : kRowWidth);
}

}  // namespace

void RegisterPaneClasses() {
    RegisterSuperclass("EDIT", kEditClass, win::Window::Procedure<RowEdit>, EditProcedure);
    RegisterSuperclass("BUTTON", kButtonClass, win::Window::Procedure<RowButton>, ButtonProcedure);
    Brushes& brushes = RowBrushes();
    const HICON icon = LoadIconA(win::ThisModule(), MAKEINTRESOURCEA(124));
    win::Register({.name = kPaneClass,
                   .procedure = win::Window::Procedure<ClipPane>,
                   .background = CreateSolidBrush(RGB(160, 160, 164)),
                   .icon = icon});
    // The class names count rows from 1 and the brushes from 0, so the odd class gets the even
    // brush, the same one CellColours returns for its plain cells.
    win::Register({.name = kOddRowClass,
                   .procedure = win::Window::Procedure<RowWindow>,
                   .background = brushes.even.Get(),
                   .icon = icon});
    win::Register({.name = kEvenRowClass,
                   .procedure = win::Window::Procedure<RowWindow>,
                   .background = brushes.odd.Get(),
                   .icon = icon});
}

// AppendRow, RemoveMarkedRows and SortRows ask this first, as they move records and can leave an
// index or reference taken earlier pointing at the wrong row. DestroyRows does not ask.
bool RowsMayChange() {
    return Job->runIdle && Job->previewIdle;
}

// Adds a row at the end that takes its tape and tracks from the row above; a first row starts from
// fixed defaults. Returns false and adds nothing during a run or preview, or without a pane. The
// record is pushed before its window is built, since BuildRowWindow works by index.
bool AppendRow() {
    if (!RowsMayChange() || !Job->pane) return false;
    std::vector<ClipRow>& rows = Rows();
    ClipRow row;
    row.added = true;
    row.checked = 1;
    row.dropFrame = Job->dropFrameDisplay;
    if (rows.empty()) {
        row.tape = "tape1";
        row.video = row.audio = 1;
        row.tracks = {1, 1, 0, 0};
    } else {
        const ClipRow& above = rows.back();
        row.tape = above.tape.substr(0, 131);
        row.video = above.video;
        row.audio = above.audio;
        row.tracks = above.tracks;
    }
    // Comes after the defaults and the copy, so a track without a recorder is off in either case.
    if (!HasVideoRecorder()) row.video = 0;
    if (!HasAudioRecorder()) row.audio = row.tracks[0] = row.tracks[1] = 0;
    rows.push_back(std::move(row));
    BuildRowWindow(static_cast<int>(rows.size()) - 1);
    if (ClipPane* pane = Pane()) pane->UpdateBars();
    return true;
}

void RemoveMarkedRows() {
    if (!RowsMayChange()) {
        // The marks are dropped, so a refused removal does not take effect at a later call.
        for (ClipRow& row : Rows()) row.removal = false;
        return;
    }
    std::vector<ClipRow>& rows = Rows();
    const auto first = std::find_if(rows.begin(), rows.end(), [](const ClipRow& row) { return row.removal; });
    if (first == rows.end()) return;
    const size_t from = static_cast<size_t>(first - rows.begin());
    // Rows before the first marked one keep their windows. With rows 0 to 5 and the first mark on
    // 2, windows 2 to 5 go; their records are worked on in tail, and those that come back get new
    // windows with ids that match their new index.
    DestroyRowWindows(from);
    FileOffers offers;
    std::vector<ClipRow> tail(std::make_move_iterator(rows.begin() + from),
                              std::make_move_iterator(rows.end()));
    rows.resize(from);
    tape::RemoveMarkedRows(tail, [&](const ClipRow& row) { offers.Offer(row); });
    for (ClipRow& row : tail) rows.push_back(std::move(row));
    for (size_t i = from; i < rows.size(); ++i) BuildRowWindow(static_cast<int>(i));
    LayoutPane();
}

void SortRows() {
    if (!Batch() || !RowsMayChange()) return;
    std::vector<ClipRow>& rows = Rows();
    // Sorting can move any row, so all windows are destroyed and built again in the new order.
    DestroyRowWindows(0);
    FileOffers offers;
    tape::SortClipRows(rows, [&](const ClipRow& row) { offers.Offer(row); });
    for (size_t i = 0; i < rows.size(); ++i) BuildRowWindow(static_cast<int>(i));
    LayoutPane();
    Job->cursor = {0, kTapeColumn};
}

void DestroyRows() {
    DestroyRowWindows(0);
    Rows().clear();
}

HWND CellWindow(tape::Cell cell) {
    return ValidRow(cell.row) ? CellOf(Rows()[cell.row], cell.column) : nullptr;
}

void RepaintCell(tape::Cell cell) {
    if (const HWND window = CellWindow(cell)) win::Invalidate(window);
}

void FocusClipCell(tape::Cell cell) {
    std::vector<ClipRow>& rows = Rows();
    // A batch asked for a row past its end gains one row, however far past it was: with 3 rows,
    // asking for row 7 adds row 3, and the clamp then picks it. If AppendRow refuses, the last
    // existing row is taken. Columns start at 1, so the number button never gets the cursor here.
    if (rows.empty() || (Batch() && cell.row >= static_cast<int>(rows.size()))) AppendRow();
    if (rows.empty()) return;
    cell.row = std::clamp(cell.row, 0, static_cast<int>(rows.size()) - 1);
    cell.column = std::clamp(cell.column, 1, Job->Notes());
    if (ClipPane* pane = Pane()) pane->ShowRow(cell.row);
    // Kept for the repaint below: SetFocus makes the cell call TakeCursor, which by then finds the
    // new cell in Job->cursor and would not repaint the former one.
    const tape::Cell old = Job->cursor;
    Job->cursor = cell;
    if (const HWND window = CellWindow(cell)) SetFocus(window);
    RepaintCell(old);
    RepaintCell(cell);
}

void ShowPoints(int index) {
    const ClipRow& row = Rows()[index];
    SetText(CellOf(row, kInColumn), JobTimecode(row.in, row.dropFrame != 0));
    SetText(CellOf(row, kOutColumn), JobTimecode(row.out, row.dropFrame != 0));
}

void SetChecked(int index, bool checked) {
    if (!ValidRow(index)) return;
    ClipRow& row = Rows()[index];
    row.checked = checked;
    SetCheck(CellOf(row, kCheckColumn), checked);
    if (row.window) win::Invalidate(row.window);
}

void SetFileName(int index, const std::string& name) {
    if (!ValidRow(index)) return;
    Rows()[index].file = name;
    SetText(CellOf(Rows()[index], kFileColumn), name);
    RepaintCell({index, kFileColumn});
}

// Opens the cells of locked rows but leaves row.locked set. The next FillRow disables them again,
// and spreading a tape name or a track over the selection still passes these rows by.
void EnableLockedCells() {
    const Columns& columns = Layout();
    for (const ClipRow& row : Rows()) {
        if (!row.locked) continue;
        for (const int column :
             {kTapeColumn, kInColumn, kOutColumn, kFileColumn, columns.audio1, columns.video}) {
            Enable(row, column, true);
        }
    }
}

void LayoutPane() {
    if (!Job->pane) return;
    const RECT client = win::ClientRect(Job->pane);
    // Sends the present client size again, so that OnSize clamps the offsets and places the rows
    // although the pane itself has not changed size.
    SendMessageA(Job->pane, WM_SIZE, 0, MAKELPARAM(win::Width(client), win::Height(client)));
}

void ReadPointCells(int index) {
    if (!ValidRow(index)) return;
    ClipRow& row = Rows()[index];
    const int rate = FrameRate;
    const std::string inText = win::WindowText(CellOf(row, kInColumn));
    // The order counts: the in point is read with the old out point, then the out point with the
    // new in point. Both get the row's stored drop-frame flag; the text can change that flag in
    // PointLeft, not here.
    row.in = string_to_frame(inText.c_str(), row.out, TimeField::In, row.dropFrame, rate, row.in);
    const std::string outText = win::WindowText(CellOf(row, kOutColumn));
    row.out = string_to_frame(outText.c_str(), row.in, TimeField::Out, row.dropFrame, rate, row.out);
}

void CountRowsAt(double framesPerSecond, bool dropFrame) {
    TapeJob* const job = Job;
    if (!job) return;
    // The new rate is stored even for a batch or an empty list, and before PrintLength is called,
    // which reads it. Batch rows keep their frame numbers.
    const double before = std::exchange(job->rowRate, framesPerSecond);
    if (job->batch || job->rows.empty() || before == framesPerSecond) return;
    ClipRow& row = job->rows[0];
    // Going from 25 to 30, an in point of 250 becomes 300. The out point is worked out again from
    // the program's length rather than converted, so the rounding of two points cannot change the
    // length.
    row.in = Reframe(row.in, before, framesPerSecond);
    row.out = row.in + PrintLength();
    row.dropFrame = dropFrame;
    ShowPoints(0);
}

}  // namespace tape
