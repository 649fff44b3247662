// The header of a bin window as a real window, judged by the pixels of its headings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/bins/bin_header.h"
#include "editor/bins/bin_state.h"
#include "editor/bins/bin_window.h"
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

// Pixels that stand out from the button's face, inside the given rectangle of a 32-bit picture.
Ink InkOf(std::span<const uint32_t> pixels, int stride, const RECT& within) {
    const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    const uint32_t face = RGB(GetBValue(ButtonBackRGB), GetGValue(ButtonBackRGB), GetRValue(ButtonBackRGB));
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

// The heading as the screen shows it, inside its bevel.
Ink ShownCaption(HWND heading) {
    RedrawWindow(heading, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT client = win::ClientRect(heading);
    const win::DibSection picture(client.right, client.bottom);
    BitBlt(win::BitmapDc(picture.Get()), 0, 0, client.right, client.bottom, win::ClientDc(heading), 0, 0,
           SRCCOPY);
    return InkOf(picture.Pixels(), client.right, {4, 4, client.right - 4, client.bottom - 4});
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
        header_.Create(frame_.Get());
    }

    // The columns of a bin that the state file knows nothing of.
    static BinLayout FreshListView() {
        BinLayout layout;
        BinView view;
        BinState(kRootBinPath).LoadView(view, layout, BinHeader::HeadingWidths());
        layout.iconView = false;
        return layout;
    }

    HWND Heading(int column) const {
        for (HWND child = GetWindow(frame_.Get(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (BinHeader::ColumnOfHeading(GetDlgCtrlID(child)) == column) return child;
        }
        return nullptr;
    }

    void ExpectEveryCaptionWhole(const BinLayout& layout) const {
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
