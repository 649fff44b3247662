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
    TextCell::Place place{picture.Hwnd(), column};
    const HWND parent = column == kTitleColumn ? picture.Hwnd() : GetParent(picture.Hwnd());
    const char* className = ClassOfColumn(column);
    const DWORD style =
        ES_AUTOHSCROLL | (centred ? ES_CENTER : ES_LEFT) | (className == kItemStatsClass ? ES_READONLY : 0);
    const HWND cell = win::CreateChild(parent, className, kCellId, style, {}, "", &place);
    SendMessageA(cell, EM_LIMITTEXT, column == kTitleColumn ? kMaxItemNameLength : kMaxItemNotesLength, 0);
    return cell;
}

void PlaceTextCell(HWND cell, const RECT& rect) {
    if (reinterpret_cast<HFONT>(SendMessageA(cell, WM_GETFONT, 0, 0)) != NotesFont)
        win::SetFont(cell, NotesFont);
    win::Place(cell, {rect.left, rect.top, std::max(rect.left, rect.right), rect.bottom});
}

int TextCellWidthFor(std::string_view text) {
    // The margins that the edit control gives itself for the font; it gives none when it is too narrow.
    static HFONT measuredFont = nullptr;
    static int margins = 0;
    if (measuredFont != NotesFont) {
        const win::OwnedWindow edit(CreateWindowA("EDIT", "", ES_READONLY | ES_AUTOHSCROLL, 0, 0, 1000, 100,
                                                  nullptr, nullptr, nullptr, nullptr));
        win::SetFont(edit.Get(), NotesFont);
        const auto both = static_cast<DWORD>(SendMessageA(edit.Get(), EM_GETMARGINS, 0, 0));
        margins = LOWORD(both) + HIWORD(both);
        measuredFont = NotesFont;
    }
    const win::MeasuringDc dc;
    const win::Selection font(dc, NotesFont);
    // The edit control keeps a column for its caret after the text.
    return static_cast<int>(win::TextSize(dc, text).cx) + margins + 1;
}

void SetTextCell(HWND cell, const std::string& text, bool enabled) {
    if (win::WindowText(cell) != text) SetWindowTextA(cell, text.c_str());
    if ((IsWindowEnabled(cell) != 0) != enabled) EnableWindow(cell, enabled);
    if (win::Window::From<TextCell>(cell)->place_.column != kTitleColumn) return;
    const bool readOnly = (GetWindowLongA(cell, GWL_STYLE) & ES_READONLY) != 0;
    if (readOnly != (LibTitlesAreFiles != 0)) SendMessageA(cell, EM_SETREADONLY, !readOnly, 0);
}

TextCell::TextCell(const CREATESTRUCTA& creation)
    : place_(*static_cast<const Place*>(creation.lpCreateParams)) {}

LRESULT TextCell::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_KILLFOCUS: HandTextToItem(); break;
        case WM_DROPFILES: return SendMessageA(place_.picture, message.id, message.wParam, message.lParam);
    }
    return Default(message);
}

LRESULT TextCell::Default(const win::Message& message) {
    return CallWindowProcA(EditClassProc(), Hwnd(), message.id, message.wParam, message.lParam);
}

void TextCell::HandTextToItem() {
    if (!SendMessageA(Hwnd(), EM_GETMODIFY, 0, 0)) return;
    SendMessageA(Hwnd(), EM_SETMODIFY, FALSE, 0);
    const ItemPicture* picture = From<ItemPicture>(place_.picture);
    ItemStruct* item = picture ? picture->Item() : nullptr;
    std::string* edited = item ? EditedText(*item, place_.column) : nullptr;
    if (!edited) return;

    *edited = win::WindowText(Hwnd());
    ProjectModified = true;
    MarkLibraryViewStale();
    RetitleBinWindows();
    if (item == CurrentItem) RefreshFloaterPage(item);
}

}  // namespace corvel
