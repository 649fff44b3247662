#include "editor/bins/bin_header.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/resources/commands.h"
#include "editor/settings/od_button.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

struct Button {
    int id;
    TextId text;
    const HFONT& font;
    int extraWidth = 0;
};

const Button kButtons[] = {
    {kBinSortButton, Text::BinSortBy, InterfaceFont},
    {IDM_BIN_ICONS_OR_LIST, Text::BinIconsOrList, InterfaceFont},
    {kBinBatchCaptureButton, Text::BinBatchCapture, NotesFont, 25},
    {kBinShowButton, Text::BinShow, NotesFont},
};

constexpr int kSourceOutHeading = 260;
constexpr int kSourceInHeading = 261;
constexpr int kTrimLengthHeading = 262;
constexpr int kTotalLengthHeading = 263;
constexpr int kLocationHeading = 264;
constexpr int kNotesHeading = 301;
constexpr int kTapeNameHeading = 1;

struct Heading {
    int id;
    TextId text;
    std::optional<SortMode> sortMode;
};

// Location and Notes stand for modes that the library does not know, and so leave the items unsorted.
constexpr Heading kHeadings[kBinColumnCount] = {
    {IDM_SORT_BY_TITLE, Text::ColumnTitle, SortMode::Title},
    {IDM_SORT_BY_TYPE, Text::ColumnType, SortMode::Type},
    {kSourceInHeading, Text::SourceInLabel, SortMode::SourceTime},
    {kSourceOutHeading, Text::SourceOutLabel, SortMode::SourceTime},
    {kTrimLengthHeading, Text::ColumnTrimLength, SortMode::Length},
    {kTotalLengthHeading, Text::ColumnTotalLength, SortMode::Length},
    {kLocationHeading, Text::ColumnLocation, SortMode{kLocationHeading}},
    {IDM_SORT_BY_DATE, Text::DateLabel, SortMode::Date},
    {kNotesHeading, Text::ColumnNotes, SortMode{kNotesHeading}},
    {kTapeNameHeading, Text::ColumnTapeName, std::nullopt},
};

constexpr std::pair<SortMode, TextId> kSortMenu[] = {
    {SortMode::DragOrder, Text::SortByDragOrder},
    {SortMode::ResultTime, Text::SortByResultTime},
    {SortMode::SourceTime, Text::SortBySourceTime},
    {SortMode::Title, Text::SortByTitle},
    {SortMode::Type, Text::SortByType},
    {SortMode::Length, Text::SortByLength},
    {SortMode::Date, Text::SortByDate},
};

SIZE ButtonSize() {
    const SIZE text = InterfaceTextSize(" NON - RIPPLE ");
    return {text.cx, text.cy + 8};
}

struct Control {
    int id;
    RECT rect;
    HFONT font;
    bool shown = true;
};

// Lays the header out over the frame's width, handing each control to `place` in the order of
// BinHeader::placed_: the buttons, the Show box, then the headings, which lie below the box as it has sized
// itself. Returns the header's height.
template <typename Place>
int LayOut(HWND frame, const BinLayout& layout, Place&& place) {
    const SIZE button = ButtonSize();
    const int width = win::ClientRect(frame).right;
    POINT at{};
    const auto wrapUnlessRoomFor = [&](int needed) {
        if (at.x > 0 && at.x + needed > width) at = {0, at.y + button.cy + 1};
    };

    for (const Button& each : kButtons) {
        const int eachWidth = button.cx + each.extraWidth;
        wrapUnlessRoomFor(eachWidth);
        place(Control{each.id, win::MakeRect(at.x, at.y, eachWidth, button.cy), each.font});
        at.x += eachWidth;
    }
    wrapUnlessRoomFor(button.cx);
    const int boxWidth = std::min<int>(3 * button.cx, std::max<int>(width - at.x, 2 * LayoutBorder));
    place(Control{kBinShowBox, win::MakeRect(at.x, at.y + 1, boxWidth, 10 * button.cy), InterfaceFont});

    const HWND box = GetDlgItem(frame, kBinShowBox);
    const int headingsTop = at.y + std::max<int>(button.cy, win::Height(win::WindowRect(box))) + 1;
    const int rowWidth = width - GetSystemMetrics(SM_CXVSCROLL);
    for (int column = 0; column < kBinColumnCount; ++column) {
        const auto [left, right] = layout.ColumnSpan(column, rowWidth);
        place(Control{kHeadings[column].id,
                      {left, headingsTop, right, headingsTop + button.cy},
                      NotesFont,
                      !layout.iconView});
    }
    return layout.iconView ? headingsTop : headingsTop + button.cy;
}

// Where a control is made at its place with its font, the Show box sizes itself once instead of three times.
HWND MakeControl(HWND frame, const Control& control) {
    const auto make = [&](const char* className, DWORD style, const char* text) {
        return CreateWindowExA(
            0, className, text, WS_CHILD | (control.shown ? WS_VISIBLE : 0) | style, control.rect.left,
            control.rect.top, win::Width(control.rect), win::Height(control.rect), frame,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), win::ThisModule(), nullptr);
    };
    HWND made = nullptr;
    if (control.id == kBinShowBox) {
        made = make("COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, "");
        SendMessageA(made, CB_LIMITTEXT, kMaxTypedMaskLength, 0);
    } else {
        const Button* button = std::ranges::find(kButtons, control.id, &Button::id);
        const bool heading = button == std::end(kButtons);
        const TextId text =
            heading ? std::ranges::find(kHeadings, control.id, &Heading::id)->text : button->text;
        made = make(kODButtonClass, 0, MyLoadString(text));
        SetODButtonState(made, false, kODButtonSkinned | (heading ? kODButtonHeader : 0));
    }
    // Nothing of it has been drawn yet.
    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(control.font), FALSE);
    return made;
}

}  // namespace

void BinHeader::Create(HWND frame, const BinLayout& layout) {
    frame_ = frame;
    size_t index = 0;
    LayOut(frame, layout, [&](const Control& control) {
        // Only the headings are ever hidden, and they are made when the list view first shows them.
        if (control.shown) MakeControl(frame, control);
        placed_[index++] = control.rect;
    });
}

int BinHeader::Arrange(const BinLayout& layout) {
    size_t index = 0;
    const int height = LayOut(frame_, layout, [&](const Control& control) {
        RECT& placed = placed_[index++];
        HWND window = GetDlgItem(frame_, control.id);
        if (!window) {
            placed = control.rect;
            if (!control.shown) return;
            // Made hidden and shown below, a heading paints when it is asked to rather than at once over
            // the list area, which then moves away with what it drew.
            window = MakeControl(frame_, {control.id, control.rect, control.font, false});
        }
        if (reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)) != control.font)
            win::SetFont(window, control.font);
        // Moving a window costs round trips to the window system even where it stays.
        if (!EqualRect(&placed, &control.rect)) win::Place(window, placed = control.rect);
        const bool shown = (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != control.shown) ShowWindow(window, control.shown ? SW_SHOWNA : SW_HIDE);
    });
    // A combo box selects its text whenever it is sized or chosen from.
    const HWND box = GetDlgItem(frame_, kBinShowBox);
    if (!IsChild(box, GetFocus())) SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(0, 0));
    return height;
}

void BinHeader::OpenSortMenu(SortMode current) const {
    const win::Menu menu(CreatePopupMenu());
    for (const auto& [mode, text] : kSortMenu) {
        AppendMenuA(menu.Get(), mode == current ? MF_CHECKED : MF_UNCHECKED, static_cast<UINT>(mode),
                    MyLoadString(text));
    }
    const RECT button = win::WindowRect(GetDlgItem(frame_, kBinSortButton));
    TrackPopupMenu(menu.Get(), TPM_LEFTALIGN, button.left, button.bottom, 0, MainWindow, nullptr);
}

ColumnWidths BinHeader::HeadingWidths() {
    ColumnWidths widths{};
    for (int column = 0; column < kTapeNameColumn; ++column)
        widths[column] = ODButtonWidthFor(MyLoadString(kHeadings[column].text));
    return widths;
}

std::optional<int> BinHeader::ColumnOfHeading(int controlId) {
    const Heading* heading = std::ranges::find(kHeadings, controlId, &Heading::id);
    if (heading == std::end(kHeadings)) return std::nullopt;
    return static_cast<int>(heading - kHeadings);
}

std::optional<SortMode> BinHeader::SortModeOfColumn(int column) {
    return kHeadings[column].sortMode;
}

}  // namespace corvel
