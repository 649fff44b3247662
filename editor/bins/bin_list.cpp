/*
 * Shows a bin's items through a pool of child windows that covers just the visible grid: scrolling
 * changes which item a row shows, not where the row stands. Arrange measures font and window, sets
 * grid_, makes, drops or moves rows and ends in Fill. Fill builds the view anew, settles
 * firstShown_ and hands each row an item or null. OnScroll and Reveal move firstShown_ and call
 * Fill. An edited cell must commit before its row is destroyed or gets another item.
 */
#include "editor/bins/bin_list.h"

#include <algorithm>

#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_frame.h"
#include "editor/bins/bin_header.h"
#include "editor/bins/cell_texts.h"
#include "editor/bins/item_picture.h"
#include "editor/bins/text_cell.h"
#include "editor/bins/window_classes.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

// Bounds the number of child windows. Arrange divides it by the columns, so 3 columns allow at
// most 333 lines.
constexpr int kMaxRows = 1000;
constexpr int kCellGap = 2;
constexpr int kCellId = 1;

int NotesTextHeight() {
    const win::MeasuringDc dc;
    const win::Selection font(dc, NotesFont);
    // At least 1, because Arrange divides by a row height made from it.
    return std::max<int>(win::TextSize(dc, "A Standard Thing").cy, 1);
}

}  // namespace

void OpenBinContextMenu() {
    POINT pointer{};
    GetCursorPos(&pointer);
    // Without TPM_RETURNCMD the choice reaches MainWindow as a WM_COMMAND.
    TrackPopupMenu(AddPopupMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, pointer.x, pointer.y, 0, MainWindow,
                   nullptr);
}

// The parent must be a BinFrame's window, and the frame must outlive the list, which keeps a
// reference to it.
BinList::BinList(const CREATESTRUCTA& creation) : frame_(*From<BinFrame>(creation.hwndParent)) {}

LRESULT BinList::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_CREATE: DragAcceptFiles(Hwnd(), TRUE); return 0;
        case WM_VSCROLL: OnScroll(LOWORD(message.wParam)); return 0;
        case WM_DROPFILES:
            DropFilesOnBin(frame_.window, reinterpret_cast<HDROP>(message.wParam), frame_);
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: return SchemeControlColors(message, MainWindowsRGB);
    }
    return Window::OnMessage(message);
}

void BinList::OnRightButtonDown(POINT, UINT) {
    OpenBinContextMenu();
}

void BinList::Arrange() {
    CommitTyping();
    // Icon rows and list rows have different cells, so a change of view drops the whole pool.
    if (std::exchange(iconRows_, frame_.Layout().iconView) != frame_.Layout().iconView) SetRowCount(0);

    textHeight_ = NotesTextHeight();
    rowHeight_ = iconRows_ ? textHeight_ + kIconPictureHeight + 1 : 2 * textHeight_;
    const RECT area = win::WindowRect(Hwnd());
    const int rowWidth = win::Width(area) - GetSystemMetrics(SM_CXVSCROLL);
    // An icon is shown when its left half fits.
    grid_.columns =
        iconRows_ ? std::clamp((rowWidth + kIconCellWidth / 2 - 1) / kIconCellWidth, 1, kMaxRows) : 1;
    // Rounded up, so that a line cut by the edge gets rows too: a height of 100 with rows of 30
    // gives 129 / 30 = 4.
    grid_.lines = std::min((win::Height(area) + rowHeight_ - 1) / rowHeight_, kMaxRows / grid_.columns);

    // Rows that are made now are made at their place.
    const size_t kept = std::min<size_t>(rows_.size(), grid_.Cells());
    // Needs the new grid_ and rowHeight_, since it places new rows by PictureRect. The kept rows
    // still stand where the old grid had them and are moved next.
    SetRowCount(grid_.Cells());
    for (size_t index = 0; index < kept; ++index) PlaceRow(rows_[index], static_cast<int>(index));
    Fill(false);
}

void BinList::SetRowCount(size_t count) {
    for (; rows_.size() > count; rows_.pop_back()) {
        const Row& row = rows_.back();
        for (const HWND cell : row.cells) {
            if (cell) DestroyWindow(cell);
        }
        DestroyWindow(row.picture->Hwnd());
    }
    while (rows_.size() < count) {
        const RECT place = PictureRect(static_cast<int>(rows_.size()));
        Row row{
            From<ItemPicture>(win::CreateChild(Hwnd(), kItemPictureClass, kCellId, WS_CLIPCHILDREN, place)),
            {}};
        // Leaves fewer rows than the grid has cells. Fill copes, as it walks rows_ and not the
        // grid.
        if (!row.picture) return;
        rows_.push_back(row);
    }
}

// A row gets its text cells with its first item: an empty bin would otherwise make a window for each cell
// that fits.
void BinList::MakeCells(Row& row, int index) const {
    // The title cell stands for the whole set: once it exists, the row is not given cells again.
    if (row.cells[kTitleColumn]) return;
    row.cells[kTitleColumn] = CreateTextCell(*row.picture, kTitleColumn, iconRows_);
    for (int column = kTypeColumn; column < kBinColumnCount && !iconRows_; ++column) {
        row.cells[column] = CreateTextCell(*row.picture, column, false);
    }
    PlaceRow(row, index);
}

RECT BinList::PictureRect(int index) const {
    const int top = index / grid_.columns * rowHeight_;
    if (iconRows_)
        return win::MakeRect(index % grid_.columns * kIconCellWidth, top, kIconCellWidth, rowHeight_);
    return win::MakeRect(0, top, frame_.Layout().columnWidths[kTitleColumn], rowHeight_);
}

void BinList::PlaceRow(const Row& row, int index) const {
    const int top = index / grid_.columns * rowHeight_;
    const int lineHeight = textHeight_ + 1;
    win::Place(row.picture->Hwnd(), PictureRect(index));
    if (iconRows_) {
        if (row.cells[kTitleColumn])
            PlaceTextCell(row.cells[kTitleColumn], {2, kIconPictureHeight, kIconCellWidth - 4, rowHeight_});
        return;
    }
    // Centres the text line in the row: a text height of 16 gives rows of 32, lines of 17 and an
    // inset of 7.
    const int inset = (rowHeight_ - lineHeight) / 2;
    const int rowWidth = win::ClientRect(Hwnd()).right;
    const int titleWidth = frame_.Layout().columnWidths[kTitleColumn];
    if (!row.cells[kTitleColumn]) return;
    // These are coordinates within the picture, hence no `top`. The other cells are placed in the
    // list's coordinates and add it.
    PlaceTextCell(row.cells[kTitleColumn], {rowHeight_ + kCellGap, inset, titleWidth, inset + lineHeight});
    for (int column = kTypeColumn; column < kBinColumnCount; ++column) {
        const auto [left, right] = frame_.Layout().ColumnSpan(column, rowWidth);
        PlaceTextCell(row.cells[column], {left + kCellGap, top + inset, right, top + inset + lineHeight});
    }
}

void BinList::CommitTyping() {
    const HWND focus = GetFocus();
    // Taking the focus away is what ends the editing. A focus outside this list, or on something
    // other than a text field, is left alone.
    if (IsChild(Hwnd(), focus) && IsBinTextField(focus)) SetFocus(Hwnd());
}

void BinList::Fill(bool fromTop) {
    CommitTyping();
    // Built after the commit, so that the view reflects the text just typed.
    const ItemList::Items items = BuildLibraryView(Library, frame_.view);
    grid_.itemCount = static_cast<int>(items.size());
    // Rounds down to the start of a line, as the column count may have changed: 10 with 4 columns
    // becomes 8. The cap brings the view back when items have gone.
    firstShown_ = fromTop ? 0 : std::min(firstShown_ / grid_.columns * grid_.columns, grid_.LastFirstShown());
    for (int index = firstShown_; Row & row : rows_) {
        ItemStruct* const item = index < grid_.itemCount ? items[index] : nullptr;
        // The pointer difference is the row's place in the grid, while `index` is the item's place
        // in the view.
        if (item) MakeCells(row, static_cast<int>(&row - rows_.data()));
        ShowItem(row, item);
        ++index;
    }
    UpdateScrollBar();
}

void BinList::ShowItem(const Row& row, ItemStruct* item) const {
    row.picture->Show(item);
    for (int column = 0; column < kBinColumnCount; ++column) {
        if (row.cells[column])
            SetTextCell(row.cells[column], item ? CellText(*item, column) : "", item != nullptr);
    }
}

ColumnWidths BinList::FittingWidths() {
    ColumnWidths widths = BinHeader::HeadingWidths();
    for (const std::string& date : WidestDateTexts())
        widths[kDateColumn] = std::max(widths[kDateColumn], kCellGap + TextCellWidthFor(date));
    return widths;
}

ItemPicture* BinList::PictureOf(const ItemStruct* item) const {
    const auto row = std::ranges::find(rows_, item, [](const Row& each) { return each.picture->Item(); });
    // Empty rows hold a null item, so a search for null would find one of them; the test of `item`
    // prevents that.
    return item && row != rows_.end() ? row->picture : nullptr;
}

// Blanks the rows at once without building the view, so the gap stays until the next Fill.
void BinList::ForgetItem(const ItemStruct* item) {
    for (const Row& row : rows_) {
        if (row.picture->Item() == item) ShowItem(row, nullptr);
    }
}

void BinList::UpdateScrollBar() const {
    const int page = std::max(grid_.lines, 1);
    const SCROLLINFO bar{.cbSize = sizeof bar,
                         .fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                         .nMin = 0,
                         .nMax = grid_.LastFirstShown() / grid_.columns + page - 1,
                         .nPage = static_cast<UINT>(page),
                         .nPos = firstShown_ / grid_.columns,
                         .nTrackPos = 0};
    SetScrollInfo(Hwnd(), SB_VERT, &bar, TRUE);
}

void BinList::OnScroll(int code) {
    // The message's own thumb position has only 16 bits.
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_TRACKPOS;
    GetScrollInfo(Hwnd(), SB_VERT, &bar);
    const int scrolled = grid_.Scrolled(firstShown_, code, bar.nTrackPos);
    if (std::exchange(firstShown_, scrolled) != scrolled) Fill(false);
}

void BinList::Reveal(int index) {
    const int wholeLines = std::max<int>(win::ClientRect(Hwnd()).bottom / rowHeight_, 1);
    const int line = index / grid_.columns;
    const int first = std::clamp(firstShown_ / grid_.columns, line - wholeLines + 1, line) * grid_.columns;
    if (std::exchange(firstShown_, first) != first) Fill(false);
}

}  // namespace corvel
