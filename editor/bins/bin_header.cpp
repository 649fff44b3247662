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

void PlaceControl(HWND control, HFONT font, const RECT& rect) {
    if (reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)) != font) win::SetFont(control, font);
    win::Place(control, rect);
}

}  // namespace

void BinHeader::Create(HWND frame) {
    frame_ = frame;
    const auto createButton = [&](int id, TextId text, unsigned style) {
        SetODButtonState(win::CreateChild(frame, kODButtonClass, id, 0, {}, MyLoadString(text)), false,
                         style);
    };
    for (const Button& button : kButtons) createButton(button.id, button.text, kODButtonSkinned);
    win::CreateChild(frame, "COMBOBOX", kBinShowBox, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL,
                     {0, 0, 100, 200});
    SendDlgItemMessageA(frame, kBinShowBox, CB_LIMITTEXT, kMaxTypedMaskLength, 0);
    for (const Heading& heading : kHeadings) {
        createButton(heading.id, heading.text, kODButtonSkinned | kODButtonHeader);
    }
}

int BinHeader::Arrange(const BinLayout& layout) const {
    const SIZE button = ButtonSize();
    const int width = win::ClientRect(frame_).right;
    POINT at{};
    const auto wrapUnlessRoomFor = [&](int needed) {
        if (at.x > 0 && at.x + needed > width) at = {0, at.y + button.cy + 1};
    };

    for (const Button& each : kButtons) {
        const int eachWidth = button.cx + each.extraWidth;
        wrapUnlessRoomFor(eachWidth);
        PlaceControl(GetDlgItem(frame_, each.id), each.font, win::MakeRect(at.x, at.y, eachWidth, button.cy));
        at.x += eachWidth;
    }
    wrapUnlessRoomFor(button.cx);
    const int boxWidth = std::min<int>(3 * button.cx, std::max<int>(width - at.x, 2 * LayoutBorder));
    const HWND box = GetDlgItem(frame_, kBinShowBox);
    PlaceControl(box, InterfaceFont, win::MakeRect(at.x, at.y + 1, boxWidth, 10 * button.cy));
    // A combo box selects its text whenever it is sized.
    if (!IsChild(box, GetFocus())) SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(0, 0));

    const int headingsTop = at.y + std::max<int>(button.cy, win::Height(win::WindowRect(box))) + 1;
    const int rowWidth = width - GetSystemMetrics(SM_CXVSCROLL);
    for (int column = 0; column < kBinColumnCount; ++column) {
        const HWND heading = GetDlgItem(frame_, kHeadings[column].id);
        const auto [left, right] = layout.ColumnSpan(column, rowWidth);
        PlaceControl(heading, NotesFont, {left, headingsTop, right, headingsTop + button.cy});
        ShowWindow(heading, layout.iconView ? SW_HIDE : SW_SHOWNA);
    }
    return layout.iconView ? headingsTop : headingsTop + button.cy;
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
