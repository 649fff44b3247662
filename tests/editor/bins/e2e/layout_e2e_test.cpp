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
