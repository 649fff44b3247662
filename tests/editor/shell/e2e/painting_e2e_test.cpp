// Windows painted in the scheme's colours at once, as the screen shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/resources/commands.h"
#include "libs/media/text.h"
#include "libs/win/handle.h"
#include "libs/win/window.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Painting : public testing::Test {
protected:
    void Start() {
        editor.WriteSetting("COMPOSITION", "ZoomLevel", "4");
        editor.Start();
        test::Ffmpeg("-f lavfi -i color=c=red:s=64x48:r=25 -t 2 -c:v rawvideo -pix_fmt bgr24 clip.avi");
        editor.AddFile(test::Scratch("clip.avi"));
    }

    // A colour of the scheme that the editor ships and starts with.
    COLORREF SchemeColour(const char* key) const {
        const std::string scheme = editor.Folder() + "InterfaceSettings.dat";
        const UINT value = GetPrivateProfileIntA("COLORSANDFONTS", key, -1, scheme.c_str());
        EXPECT_NE(value, static_cast<UINT>(-1)) << key;
        return value;
    }

    // The share of the window's pixels that show the colour.
    double Share(HWND window, COLORREF colour) {
        const test::Picture shown = editor.Capture(window);
        int matching = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const uint8_t* pixel = shown.At(x, y);
                matching += std::abs(pixel[2] - GetRValue(colour)) <= 2 &&
                            std::abs(pixel[1] - GetGValue(colour)) <= 2 &&
                            std::abs(pixel[0] - GetBValue(colour)) <= 2;
            }
        }
        const int pixels = shown.width * shown.height;
        return pixels > 0 ? static_cast<double>(matching) / pixels : 0;
    }

    // Rows that the bin has scrolled out of view are not on the screen.
    static bool WhollyShown(HWND window) {
        RECT own;
        GetWindowRect(window, &own);
        for (HWND outer = GetParent(window); outer; outer = GetParent(outer)) {
            RECT client = win::ClientRect(outer), shown;
            MapWindowPoints(outer, nullptr, reinterpret_cast<POINT*>(&client), 2);
            if (!IntersectRect(&shown, &own, &client) || !EqualRect(&shown, &own)) return false;
        }
        return true;
    }

    test::Editor editor;
};

TEST_F(Painting, AnItemDroppedFromTheBinShowsItsColourAndPictureWhereThePointerRests) {
    Start();
    editor.Drag(editor.Find("ItemPicture"), {12, 12}, editor.Find("MediaMain"), {31, 15});
    const HWND item = editor.Find("MediaWnd");
    editor.SaveScreenshot("dropped_item");
    EXPECT_GT(Share(item, SchemeColour("VideoBackRGB")), 0.1);
    EXPECT_GT(Share(item, RGB(255, 0, 0)), 0.2);
    EXPECT_NE(test::Editor::Text(editor.Find("ItemFloater")).find("clip.avi"), std::string::npos);
}

// A user who lets go and moves straight on while the editor is busy: the drop lands where the button came
// up, painted at once, though the pointer is elsewhere by the time the editor takes the release.
TEST_F(Painting, AnItemDroppedAsThePointerMovesOnLandsWhereReleasedAndIsPaintedAtOnce) {
    Start();
    const HWND video = editor.Find("MediaMain");
    editor.MoveMouse(editor.Find("ItemPicture"), {12, 12});
    editor.MouseDown();
    editor.MoveMouse(video, {120, 40});
    POINT release{101, 15}, away = test::Editor::Middle(editor.Find("LibraryWindow"));
    editor.MoveMouse(video, release);
    ClientToScreen(video, &release);
    ClientToScreen(editor.Find("LibraryWindow"), &away);
    {
        // The editor is held still meanwhile, as a busy one would be.
        const win::Handle thread(
            OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(video, nullptr)));
        ASSERT_NE(SuspendThread(thread.Get()), static_cast<DWORD>(-1));
        test::Shell(media::Format("xdotool mouseup 1 mousemove %ld %ld", away.x, away.y));
        ResumeThread(thread.Get());
    }
    editor.Sync();

    const HWND item = editor.Find("MediaWnd");
    const RECT placed = win::WindowRect(item);
    EXPECT_TRUE(PtInRect(&placed, release)) << placed.left << ".." << placed.right << " " << release.x;
    editor.SaveScreenshot("dropped_moving_on");
    EXPECT_GT(Share(item, SchemeColour("VideoBackRGB")), 0.1);
    EXPECT_GT(Share(item, RGB(255, 0, 0)), 0.2);
}

// The labels of the floater and of the bin rows, filled or empty, keep the scheme's background.
TEST_F(Painting, CancellingInterfacePreferencesLeavesEveryLabelOnTheSchemeBackground) {
    Start();
    const COLORREF background = SchemeColour("MainWindowsRGB");
    const HWND bin = editor.Find("LibraryWindow");
    editor.Command(IDM_INTERFACE_PREFERENCES);
    editor.Close(editor.WaitForDialog());
    editor.Sync();
    editor.SaveScreenshot("after_cancel");

    std::vector<HWND> labels = editor.FindAll("Static", editor.Find("ItemFloater"));
    const std::vector<HWND> titles = editor.FindAll("ItemTitle", bin);
    labels.insert(labels.end(), titles.begin(), titles.end());
    // Rows without an item have no cells of their own: the bin paints them.
    ASSERT_GE(titles.size(), 1u);
    EXPECT_GT(Share(bin, background), 0.5);
    EXPECT_LT(Share(bin, kWhite), 0.2);
    ASSERT_GT(labels.size(), titles.size() + 4);
    size_t judged = 0;
    for (const HWND label : labels) {
        if (!WhollyShown(label)) continue;
        ++judged;
        EXPECT_GT(Share(label, background), 0.5) << test::Editor::Text(label);
        EXPECT_LT(Share(label, kWhite), 0.2) << test::Editor::Text(label);
    }
    EXPECT_GT(judged, titles.size() / 2);
}

}  // namespace
