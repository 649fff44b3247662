// The header of a bin window as a real window, judged by the pixels of its headings.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "editor/bins/bin_header.h"
#include "editor/bins/bin_list.h"
#include "editor/bins/bin_state.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/cell_texts.h"
#include "editor/bins/text_cell.h"
#include "editor/settings/od_button.h"
#include "editor/settings/scheme.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"
#include "tests/support/folders.h"

namespace corvel {
namespace {

constexpr int kFrameWidth = 1100;

// How many of a caption's pixels each column holds, from its first to its last column of them.
struct Ink {
    int left = 0;
    std::vector<int> columns;

    int Width() const { return static_cast<int>(columns.size()); }
};

// Pixels that stand out from the background, by default the button's face, inside the given rectangle of a
// 32-bit picture.
Ink InkOf(std::span<const uint32_t> pixels, int stride, const RECT& within,
          COLORREF background = ButtonBackRGB) {
    const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    const uint32_t face = RGB(GetBValue(background), GetGValue(background), GetRValue(background));
    std::vector<int> columns(within.right - within.left);
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            const uint32_t pixel = pixels[y * stride + x];
            int difference = 0;
            for (const int shift : {0, 8, 16})
                difference += std::abs(channel(pixel, shift) - channel(face, shift));
            if (difference >= 96) ++columns[x - within.left];
        }
    }
    const auto first = std::ranges::find_if(columns, [](int count) { return count > 0; });
    const auto last =
        std::find_if(columns.rbegin(), columns.rend(), [](int count) { return count > 0; }).base();
    if (first >= last) return {};
    return {.left = within.left + static_cast<int>(first - columns.begin()), .columns = {first, last}};
}

// The caption drawn alone, with room to spare all round.
Ink WholeCaption(const std::string& caption) {
    const SIZE size = InterfaceTextSize(caption);
    const int width = size.cx + 40, height = size.cy + 40;
    const win::DibSection picture(width, height);
    {
        const win::BitmapDc dc(picture.Get());
        win::FillSolid(dc, {0, 0, width, height}, ButtonBackRGB);
        const win::Selection font(dc, InterfaceFont);
        win::DrawLabel(dc, caption, {20, 20, width - 20, height - 20}, ButtonTextRGB,
                       DT_SINGLELINE | DT_NOCLIP);
    }
    return InkOf(picture.Pixels(), width, {0, 0, width, height});
}

// A row's text drawn alone in the notes font, black on white, with room to spare all round.
Ink WholeCellText(const std::string& text) {
    const win::MeasuringDc measuring;
    const win::Selection measuringFont(measuring, NotesFont);
    const SIZE size = win::TextSize(measuring, text);
    const int width = size.cx + 40, height = size.cy + 40;
    const win::DibSection picture(width, height);
    {
        const win::BitmapDc dc(picture.Get());
        win::FillSolid(dc, {0, 0, width, height}, RGB(255, 255, 255));
        const win::Selection font(dc, NotesFont);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 20, 20, text.data(), static_cast<int>(text.size()));
    }
    return InkOf(picture.Pixels(), width, {0, 0, width, height}, RGB(255, 255, 255));
}

// The heading as the screen shows it, inside its bevel.
Ink ShownCaption(HWND heading) {
    RedrawWindow(heading, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT client = win::ClientRect(heading);
    const win::DibSection picture(client.right, client.bottom);
    BitBlt(win::BitmapDc(picture.Get()), 0, 0, client.right, client.bottom, win::ClientDc(heading), 0, 0,
           SRCCOPY);
    return InkOf(picture.Pixels(), client.right, {4, 4, client.right - 4, client.bottom - 4});
}

LRESULT CALLBACK WhiteCells(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLOREDIT)
        return DefWindowProcA(window, message, wParam, lParam);
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

class BinHeaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(win::Register({kODButtonClass, ODButtonWndProc}));
        ASSERT_TRUE(win::Register({"HeaderFrame", DefWindowProcA}));
    }

    BinHeaderTest() {
        LoadColorsAndFonts(kSchemeSection, test::Installed("InterfaceSettings.dat"));
        SolidColorBackground = 1;
        frame_.Reset(CreateWindowA("HeaderFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, kFrameWidth, 200, nullptr,
                                   nullptr, nullptr, nullptr));
        header_.Create(frame_.Get(), FreshListView());
    }

    // The columns of a bin that the state file knows nothing of.
    static BinLayout FreshListView() {
        BinLayout layout;
        BinView view;
        BinState(kRootBinPath).LoadView(view, layout, BinList::FittingWidths());
        layout.iconView = false;
        return layout;
    }

    HWND Heading(int column) const {
        for (HWND child = GetWindow(frame_.Get(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (BinHeader::ColumnOfHeading(GetDlgCtrlID(child)) == column) return child;
        }
        return nullptr;
    }

    void ExpectEveryCaptionWhole(const BinLayout& layout) {
        header_.Arrange(layout);
        for (int column = 0; column < kBinColumnCount; ++column) {
            const HWND heading = Heading(column);
            ASSERT_TRUE(heading) << column;
            const std::string caption = win::WindowText(heading);
            const Ink whole = WholeCaption(caption);
            const Ink shown = ShownCaption(heading);
            EXPECT_EQ(shown.columns, whole.columns)
                << '"' << caption << "\" in a heading " << win::ClientRect(heading).right << " wide";
        }
    }

    win::OwnedWindow frame_;
    BinHeader header_;
};

TEST_F(BinHeaderTest, AFreshListViewShowsEveryHeadingWhole) {
    const BinLayout layout = FreshListView();
    EXPECT_EQ(layout.columnWidths[kTitleColumn], 120);
    EXPECT_EQ(layout.columnWidths[kNotesColumn], 200);
    ExpectEveryCaptionWhole(layout);
}

TEST_F(BinHeaderTest, ALargerInterfaceFontWidensTheColumnsThatItWouldCut) {
    InterfaceLogFont.lfHeight = -15;
    CreateInterfaceFonts();
    const BinLayout layout = FreshListView();
    EXPECT_GT(layout.columnWidths[kSourceInColumn], 70);
    ExpectEveryCaptionWhole(layout);
}

// A cell of the Date column, as a row of the list view makes it, shows the widest date whole.
TEST_F(BinHeaderTest, AFreshListViewShowsTheWidestDatesWhole) {
    const BinLayout layout = FreshListView();
    const auto [left, right] = layout.ColumnSpan(kDateColumn, kFrameWidth);
    for (const std::string& date : WidestDateTexts()) {
        SCOPED_TRACE(date);
        const win::OwnedWindow cell(CreateWindowA("EDIT", "",
                                                  WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, 0, 0,
                                                  0, 0, frame_.Get(), nullptr, nullptr, nullptr));
        // Its place and text as the bin gives them.
        PlaceTextCell(cell.Get(), {left + 2, 100, right, 130});
        SetWindowTextA(cell.Get(), date.c_str());
        // Black on white, as WholeCellText draws it.
        SetWindowLongPtrA(frame_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WhiteCells));
        RedrawWindow(cell.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const RECT client = win::ClientRect(cell.Get());
        const win::DibSection picture(client.right, client.bottom);
        BitBlt(win::BitmapDc(picture.Get()), 0, 0, client.right, client.bottom, win::ClientDc(cell.Get()), 0,
               0, SRCCOPY);
        // The edit control places each character on whole pixels, so its spacing differs a little from the
        // text drawn alone: every pixel of the text, not their columns, must be there.
        const auto inkOf = [](const Ink& ink) {
            return std::accumulate(ink.columns.begin(), ink.columns.end(), 0);
        };
        const Ink shown = InkOf(picture.Pixels(), client.right, client, RGB(255, 255, 255));
        EXPECT_EQ(inkOf(shown), inkOf(WholeCellText(date))) << "in a cell " << client.right << " wide";
    }
}

// A column that the user makes narrower than its heading keeps the start of its caption in view.
TEST_F(BinHeaderTest, ANarrowedHeadingShowsItsCaptionsStart) {
    BinLayout layout = FreshListView();
    layout.SetColumnWidth(kTrimLengthColumn, 40);
    header_.Arrange(layout);
    const HWND heading = Heading(kTrimLengthColumn);
    const Ink whole = WholeCaption(win::WindowText(heading));
    const Ink shown = ShownCaption(heading);
    ASSERT_GT(shown.Width(), 10);
    ASSERT_LT(shown.Width(), whole.Width());
    // The last column shown may be a cut one.
    const auto start = [](const Ink& ink, int width) {
        return std::vector(ink.columns.begin(), ink.columns.begin() + width);
    };
    EXPECT_EQ(start(shown, shown.Width() - 1), start(whole, shown.Width() - 1));
}

}  // namespace
}  // namespace corvel
