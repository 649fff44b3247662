// Where the floating windows of the bins, the monitors and the VU meter open when nothing says otherwise.
#include "libs/win/window.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

constexpr int kFrameSlack = 4;  // the window manager may move a window by the width of its frame

struct Project {
    int width;
    int height;
};

class FirstStart : public BinsFixture, public testing::WithParamInterface<Project> {
protected:
    static std::string Described(HWND window) {
        char className[100] = "";
        GetClassNameA(window, className, sizeof className);
        const RECT rect = win::WindowRect(window);
        return media::Format("%s at (%ld, %ld)-(%ld, %ld)", className, rect.left, rect.top, rect.right,
                             rect.bottom);
    }

    // How wide the window's caption text is, in the caption font.
    static int CaptionTextWidth(HWND window) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
        const HDC screen = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(screen, font);
        const std::string text = test::Editor::Text(window);
        SIZE size{};
        GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        DeleteObject(font);
        return size.cx;
    }

    // The width of the run of caption pixels, between the icon and the buttons, that differ from the
    // caption's own colour above the text.
    static int ShownCaptionWidth(const test::Picture& screen, HWND window) {
        const RECT rect = win::WindowRect(window);
        const int top = rect.top + GetSystemMetrics(SM_CYSIZEFRAME);
        const int left = rect.left + GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXSMICON) + 2;
        const int right = rect.right - GetSystemMetrics(SM_CXSIZEFRAME) - 3 * GetSystemMetrics(SM_CXSIZE);
        const uint8_t* background = screen.At((left + right) / 2, top + 1);
        int first = right, last = left - 1;
        for (int y = top + 2; y < top + GetSystemMetrics(SM_CYCAPTION) - 2; ++y) {
            for (int x = left; x < right; ++x) {
                const uint8_t* pixel = screen.At(x, y);
                if (std::abs(pixel[1] - background[1]) < 40) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return last - first + 1;
    }
};

TEST_P(FirstStart, LaysTheFloatingWindowsSideBySide) {
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", std::to_string(GetParam().width));
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", std::to_string(GetParam().height));
    Start();
    editor.WaitUntil("two monitors", [&] { return editor.FindAll("Preview").size() == 2; });
    editor.SaveScreenshot(media::Format("first_start_%dx%d", GetParam().width, GetParam().height));

    std::vector<HWND> windows = editor.FindAll("Preview");
    windows.insert(windows.end(),
                   {editor.Composition(), root, editor.Find("ItemFloater"), editor.Find("ODAudioMon")});
    const test::Picture screen = test::Screenshot();
    for (const HWND window : windows) {
        // The window manager draws the caption in its own, lighter face than the bold one that the system
        // names.
        EXPECT_GE(ShownCaptionWidth(screen, window), CaptionTextWidth(window) * 3 / 4)
            << Described(window) << " shows its caption \"" << test::Editor::Text(window) << "\" cut";
    }
    for (const HWND a : windows) {
        for (const HWND b : windows) {
            RECT first = win::WindowRect(a);
            const RECT second = win::WindowRect(b);
            InflateRect(&first, -kFrameSlack, -kFrameSlack);
            RECT shared;
            EXPECT_EQ(IntersectRect(&shared, &first, &second) != 0, a == b)
                << Described(a) << " and " << Described(b);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstStart,
                         testing::Values(Project{720, 486}, Project{64, 48}, Project{16, 160}),
                         [](const auto& info) {
                             return media::Format("%dx%d", info.param.width, info.param.height);
                         });

}  // namespace
