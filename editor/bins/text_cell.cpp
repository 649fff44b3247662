/*
 * Makes, sizes, fills and paints the text cells of a bin row, which hand every message they do not
 * take to the system's edit procedure. A cell knows its column and the picture window of its row,
 * and through that picture it finds the item. SetTextCell carries text from the item to the cell;
 * losing the focus carries typed text back and marks the project modified. Painting depends on the
 * focus too: only an unfocused cell shortens its text with an ellipsis.
 */
#include "editor/bins/text_cell.h"

#include <algorithm>

#include "editor/bins/bin_frame.h"
#include "editor/bins/bin_list.h"
#include "editor/bins/item_picture.h"
#include "editor/bins/window_classes.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/window_class.h"
#include "libs/win/gdi.h"
#include "libs/win/handle.h"

namespace corvel {
namespace {

constexpr int kCellId = 1;

const char* ClassOfColumn(int column) {
    switch (column) {
        case kTitleColumn: return kItemTitleClass;
        case kNotesColumn: return kItemNotesClass;
        case kTapeNameColumn: return kItemTapeNameClass;
        default: return kItemStatsClass;
    }
}

// The text that the column's cell edits; null for a column that only shows.
std::string* EditedText(ItemStruct& item, int column) {
    switch (column) {
        case kTitleColumn: return LibTitlesAreFiles ? nullptr : &item.Name;
        case kNotesColumn: return &item.Notes;
        // The tape name belongs to the source, so an edit in one row changes it for all items of
        // that source.
        case kTapeNameColumn: return &item.Source->TapeName;
        default: return nullptr;
    }
}

}  // namespace

bool IsBinTextField(HWND window) {
    const std::string name = win::ClassName(window);
    return name == kItemTitleClass || name == kItemNotesClass || name == kItemTapeNameClass;
}

HWND CreateTextCell(const ItemPicture& picture, int column, bool centred) {
    // Lives on the stack; the cell's constructor copies it while the window is being created.
    TextCell::Place place{picture.Hwnd(), column};
    // A title cell is a child of the picture; the other cells are its siblings.
    const HWND parent = column == kTitleColumn ? picture.Hwnd() : GetParent(picture.Hwnd());
    const char* className = ClassOfColumn(column);
    const DWORD style =
        ES_AUTOHSCROLL | (centred ? ES_CENTER : ES_LEFT) | (className == kItemStatsClass ? ES_READONLY : 0);
    const HWND cell = win::CreateChild(parent, className, kCellId, style, {}, "", &place);
    // Every column but the title gets the notes limit. The limit holds for typing, not for text
    // set by the program.
    SendMessageA(cell, EM_LIMITTEXT, column == kTitleColumn ? kMaxItemNameLength : kMaxItemNotesLength, 0);
    return cell;
}

void PlaceTextCell(HWND cell, const RECT& rect) {
    if (reinterpret_cast<HFONT>(SendMessageA(cell, WM_GETFONT, 0, 0)) != NotesFont)
        win::SetFont(cell, NotesFont);
    // A right edge left of the left one gives a cell of zero width instead of a negative one.
    win::Place(cell, {rect.left, rect.top, std::max(rect.left, rect.right), rect.bottom});
}

int TextCellWidthFor(std::string_view text) {
    // The margins that the edit control gives itself for the font; it gives none when it is too narrow.
    static HFONT measuredFont = nullptr;
    static int margins = 0;
    // Measured again only when the font handle changes. The trial control is 1000 pixels wide so
    // that the edit control does grant its margins.
    if (measuredFont != NotesFont) {
        const win::OwnedWindow edit(CreateWindowA("EDIT", "", ES_READONLY | ES_AUTOHSCROLL, 0, 0, 1000, 100,
                                                  nullptr, nullptr, nullptr, nullptr));
        win::SetFont(edit.Get(), NotesFont);
        const auto both = static_cast<DWORD>(SendMessageA(edit.Get(), EM_GETMARGINS, 0, 0));
        // The left margin is in the low word and the right in the high one. With 3 each, a text 60
        // pixels wide needs 60 + 6 + 1 = 67.
        margins = LOWORD(both) + HIWORD(both);
        measuredFont = NotesFont;
    }
    const win::MeasuringDc dc;
    const win::Selection font(dc, NotesFont);
    // The edit control keeps a column for its caret after the text.
    return static_cast<int>(win::TextSize(dc, text).cx) + margins + 1;
}

void SetTextCell(HWND cell, const std::string& text, bool enabled) {
    // Setting the text would also send the caret back to the start, so an equal text is left
    // alone.
    if (win::WindowText(cell) != text) SetWindowTextA(cell, text.c_str());
    if ((IsWindowEnabled(cell) != 0) != enabled) EnableWindow(cell, enabled);
    // Only titles switch between editable and read-only while the cell exists. The window must be
    // a TextCell.
    if (win::Window::From<TextCell>(cell)->place_.column != kTitleColumn) return;
    const bool readOnly = (GetWindowLongA(cell, GWL_STYLE) & ES_READONLY) != 0;
    if (readOnly != (LibTitlesAreFiles != 0)) SendMessageA(cell, EM_SETREADONLY, !readOnly, 0);
}

TextCell::TextCell(const CREATESTRUCTA& creation)
    : place_(*static_cast<const Place*>(creation.lpCreateParams)) {}

LRESULT TextCell::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_PAINT:
            if (GetFocus() != Hwnd() && PaintShortened()) return 0;
            break;
        // The cell looks different with and without the focus, so both changes of focus repaint
        // it.
        case WM_SETFOCUS: InvalidateRect(Hwnd(), nullptr, TRUE); break;
        case WM_KILLFOCUS:
            HandTextToItem();
            InvalidateRect(Hwnd(), nullptr, TRUE);
            break;
        // Files dropped on the cell are passed on to the picture of the same row.
        case WM_DROPFILES: return SendMessageA(place_.picture, message.id, message.wParam, message.lParam);
    }
    return Default(message);
}

// The edit control would cut a text that is too long without a word; away from the caret, the cell shows
// where it does. Being edited, it shows the whole text to scroll through.
bool TextCell::PaintShortened() {
    const std::string text = win::WindowText(Hwnd());
    RECT format{};
    // The formatting rectangle lies within the margins, so it is the room that the text really
    // has.
    SendMessageA(Hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const auto font = reinterpret_cast<HFONT>(SendMessageA(Hwnd(), WM_GETFONT, 0, 0));
    {
        const win::MeasuringDc measuring;
        const win::Selection measured(measuring, font);
        if (win::TextSize(measuring, text).cx <= win::Width(format)) return false;
    }
    // Painting starts only once the text is known to be too long. It validates the update region,
    // so after an earlier start the edit control would find nothing left to paint.
    const win::PaintDc dc(Hwnd());
    const LONG style = GetWindowLongA(Hwnd(), GWL_STYLE);
    // The colours that the parent gives an edit control, which a read-only or disabled one asks as a static.
    const UINT colorQuery =
        (style & ES_READONLY) || !IsWindowEnabled(Hwnd()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // The parent may set the text colour in the device context while answering, so this must come
    // before GetTextColor below. Without a brush in the answer, the window colour fills the cell.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(Hwnd()), colorQuery,
                                                             reinterpret_cast<WPARAM>(static_cast<HDC>(dc)),
                                                             reinterpret_cast<LPARAM>(Hwnd())));
    const RECT client = win::ClientRect(Hwnd());
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    const win::Selection selected(dc, font);
    win::DrawLabel(dc, text, format, IsWindowEnabled(Hwnd()) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT),
                   DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | (style & ES_CENTER ? DT_CENTER : DT_LEFT));
    return true;
}

LRESULT TextCell::Default(const win::Message& message) {
    return CallWindowProcA(EditClassProc(), Hwnd(), message.id, message.wParam, message.lParam);
}

void TextCell::HandTextToItem() {
    if (!SendMessageA(Hwnd(), EM_GETMODIFY, 0, 0)) return;
    // Cleared at once, so the same edit is not handed over again when the focus next leaves.
    SendMessageA(Hwnd(), EM_SETMODIFY, FALSE, 0);
    const ItemPicture* picture = From<ItemPicture>(place_.picture);
    ItemStruct* item = picture ? picture->Item() : nullptr;
    std::string* edited = item ? EditedText(*item, place_.column) : nullptr;
    // Without a picture, an item or an editable column there is nowhere to put the text, and the
    // project stays unmodified.
    if (!edited) return;

    *edited = win::WindowText(Hwnd());
    ProjectModified = true;
    MarkLibraryViewStale();
    RetitleBinWindows();
    // The floater page is refreshed only if it concerns the current item.
    if (item == CurrentItem) RefreshFloaterPage(item);
}

}  // namespace corvel
