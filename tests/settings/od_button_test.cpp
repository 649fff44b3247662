/*
 * Sends mouse messages to a custom button and checks the commands its parent receives and the
 * pixels it paints. The parent's window procedure collects the commands in a global list, which
 * the fixture clears for each test. Messages are sent rather than posted, so their effect is
 * complete when the call returns and no message loop is needed.
 */
#include "editor/settings/od_button.h"

#include "editor/resources/commands.h"
#include "editor/settings/scheme.h"
#include "libs/win/file.h"
#include "tests/settings/settings_fixture.h"

namespace corvel {
namespace {

using Commands = std::vector<std::pair<WPARAM, LPARAM>>;
// Global because a window procedure has no access to the fixture object.
Commands received;

LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) received.emplace_back(wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class ODButtonTest : public SettingsTest {
protected:
    // Both classes must be registered before a window of theirs is created. The parent is visible
    // because a child of a hidden window is not painted, and Pixel could not read it.
    ODButtonTest() {
        win::Register({"ButtonParent", RecordCommands});
        win::Register({kODButtonClass, ODButtonWndProc});
        parent_.Reset(CreateWindowA("ButtonParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 50, nullptr,
                                    nullptr, nullptr, nullptr));
        received.clear();
    }

    void Make(int id, const char* text = "Go") {
        button_ = win::CreateChild(parent_.Get(), kODButtonClass, id, 0, {0, 0, 60, 20}, text);
    }
    void Mouse(UINT message, int x) const { SendMessageA(button_, message, 0, MAKELPARAM(x, 10)); }

    // Forces the painting to happen now, so the pixel shows the current state and not an earlier
    // one.
    COLORREF Pixel(int x, int y) const {
        RedrawWindow(button_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return GetPixel(win::ClientDc(button_), x, y);
    }

    // A strip two pixels high of the given stored rows.
    void SetIcon(std::vector<uint32_t> pixels) const {
        const BITMAPINFOHEADER info = win::DibInfo(static_cast<int>(pixels.size() / 2), 2, 32).bmiHeader;
        const BITMAPFILEHEADER file{.bfType = 0x4D42, .bfOffBits = sizeof file + sizeof info};
        media::Bytes bytes;
        for (const auto part : {std::as_bytes(std::span(&file, 1)), std::as_bytes(std::span(&info, 1)),
                                std::as_bytes(std::span(pixels))}) {
            for (const std::byte each : part) bytes.push_back(static_cast<uint8_t>(each));
        }
        ASSERT_TRUE(win::WriteWholeFile(Folder() + "icon.bmp", bytes));
        SetODButtonIcon(button_, Folder() + "icon.bmp");
    }

    // Destroying the parent destroys its children too, so button_ needs no owner.
    win::OwnedWindow parent_;
    HWND button_ = nullptr;
};

// Three presses must give no command: one released outside, one whose capture is lost, and one on
// a disabled button. Sent messages reach a disabled window all the same, so the button has to
// ignore them itself. A right click that leaves and returns before the release does count, and
// arrives with 1 as its lParam.
TEST_F(ODButtonTest, ClicksOnlyWhenReleasedInside) {
    Make(7);
    Mouse(WM_LBUTTONDOWN, 5);
    Mouse(WM_MOUSEMOVE, -5);
    Mouse(WM_LBUTTONUP, -5);

    Mouse(WM_LBUTTONDOWN, 5);
    ReleaseCapture();
    Mouse(WM_LBUTTONUP, 5);

    EnableWindow(button_, FALSE);
    Mouse(WM_LBUTTONDOWN, 5);
    Mouse(WM_LBUTTONUP, 5);
    EXPECT_EQ(received, Commands{});

    EnableWindow(button_, TRUE);
    Mouse(WM_RBUTTONDOWN, 5);
    Mouse(WM_MOUSEMOVE, 90);
    Mouse(WM_MOUSEMOVE, 55);
    EXPECT_EQ(Pixel(30, 2), HighlightedButtonTextRGB);
    Mouse(WM_RBUTTONUP, 55);
    EXPECT_EQ(received, (Commands{{7, 1}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ODButtonTest, MenuButtonsClickOnThePress) {
    Make(IDM_UNDO_LIST);
    Mouse(WM_LBUTTONDOWN, 5);
    EXPECT_EQ(received.size(), 1u);
    Mouse(WM_LBUTTONUP, 5);
    EXPECT_EQ(received.size(), 1u);
}

// The second state call names no header flag, yet the button must remain a header. In a button 60
// wide, x = 51 lies on the edge. The positions 51 and -3 are reported with their sign; 60, which
// equals the present width, and the release are not.
TEST_F(ODButtonTest, AHeadersEdgeAsksForWidthsAndNeverClicks) {
    Make(7);
    SetODButtonState(button_, false, kODButtonHeader);
    SetODButtonState(button_, false);
    Mouse(WM_LBUTTONDOWN, 51);
    Mouse(WM_MOUSEMOVE, 60);
    Mouse(WM_MOUSEMOVE, -3);
    Mouse(WM_LBUTTONUP, 30);
    const WPARAM resized = MAKEWPARAM(7, 512);
    EXPECT_EQ(received, (Commands{{resized, 51}, {resized, -3}}));
}

TEST_F(ODButtonTest, BlendsIconsFirstRowOnTopAndRefusesNarrowStrips) {
    ButtonBackRGB = RGB(0, 0, 200);
    Make(7, nullptr);
    SetIcon(std::vector<uint32_t>(5 * 2, 0xFFFFFFFF));
    EXPECT_EQ(Pixel(0, 0), ButtonBackRGB);
    EXPECT_EQ(Pixel(30, 2), ButtonBackRGB) << "a button without a name has no bevel";

    // Pixels are alpha, red, green, blue. Alpha 0x80 over a blue of 200 gives 200 * 127 / 255 =
    // 99, and alpha 0 shows the background whatever its colour says. The pressed look starts at
    // the fifth column, hence the green pixel.
    SetIcon({0xFFFF0000, 0x80FF0000, 0, 0, 0xFF00FF00, 0, 0x00FF0000, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(1, 0), RGB(128, 0, 99));
    EXPECT_EQ(Pixel(0, 1), ButtonBackRGB);
    Mouse(WM_LBUTTONDOWN, 5);
    EXPECT_EQ(Pixel(0, 0), RGB(0, 255, 0));
}

}  // namespace
}  // namespace corvel
