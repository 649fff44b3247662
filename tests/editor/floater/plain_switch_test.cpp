// A disabled switch on a dark page, as the floater's pages and parameter pages show them.
#include <gtest/gtest.h>

#include <set>

#include "libs/win/gdi.h"
#include "libs/win/plain_switch.h"
#include "libs/win/window.h"

namespace {

constexpr COLORREF kPage = RGB(40, 44, 52);
constexpr COLORREF kText = RGB(255, 255, 255);

// Stands in for a dark page: buttons ask their parent for colours through these messages, with the
// device context in wParam. The brush is static because Windows paints with it after the procedure
// has returned.
LRESULT CALLBACK DarkPage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static const win::Brush brush(CreateSolidBrush(kPage));
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) {
        SetTextColor(reinterpret_cast<HDC>(wParam), kText);
        SetBkColor(reinterpret_cast<HDC>(wParam), kPage);
        return reinterpret_cast<LRESULT>(brush.Get());
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The colours of the caption's pixels, right of the box.
std::set<COLORREF> CaptionColours(HWND button) {
    // Paints before returning; otherwise GetPixel would read the caption of the previous state.
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const win::ClientDc dc(button);
    const RECT client = win::ClientRect(button);
    std::set<COLORREF> colours;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 20; x < client.right; ++x) colours.insert(GetPixel(dc, x, y));
    }
    // Without the page's colour, an empty set means that no caption was drawn.
    colours.erase(kPage);
    return colours;
}

TEST(PlainSwitch, KeepsItsDisabledCaptionInOneColourAndFollowsItsState) {
    win::Register({.name = "DarkPage", .procedure = DarkPage});
    // The page must be visible, since the pixels are read back from the window itself.
    const win::OwnedWindow page(CreateWindowA("DarkPage", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 60, nullptr,
                                              nullptr, nullptr, nullptr));
    for (const DWORD style : {BS_3STATE, BS_RADIOBUTTON}) {
        const win::OwnedWindow button(
            win::CreateChild(page.Get(), "Button", 1, style, {0, 0, 150, 24}, "Video on"));
        win::SetFont(button.Get(), static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        win::DrawPlainlyWhenDisabled(button.Get());
        // Proves that the caption can be read at all, so that finding no white below means
        // something.
        ASSERT_FALSE(CaptionColours(button.Get()).empty());

        // A radio button has no indeterminate state.
        const auto states = style == BS_3STATE
                                ? std::vector<UINT>{BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}
                                : std::vector<UINT>{BST_UNCHECKED, BST_CHECKED};
        for (const UINT state : states) {
            EnableWindow(button.Get(), FALSE);
            // The state changes while the button is disabled, so the plain drawing must neither
            // lose the check state nor go blank.
            SendMessageA(button.Get(), BM_SETCHECK, state, 0);
            const std::set<COLORREF> disabled = CaptionColours(button.Get());
            EXPECT_FALSE(disabled.empty()) << style << state;
            // An embossed caption has a white copy under its grey one.
            EXPECT_EQ(disabled.count(kText), 0u) << style << state;
            EXPECT_EQ(SendMessageA(button.Get(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(state));
            EnableWindow(button.Get(), TRUE);
            // Once enabled, the button must return to the page's white text.
            EXPECT_EQ(CaptionColours(button.Get()).count(kText), 1u) << style << state;
        }
    }
}

}  // namespace
