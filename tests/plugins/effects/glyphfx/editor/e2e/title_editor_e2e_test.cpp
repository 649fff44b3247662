// A title made in the real editor with real mouse and keys, kept in the project and exported.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "huepick/huepick_ids.h"
#include "libs/win/gdi.h"
#include "pluginhost/include/preview_tools.h"
#include "tests/plugins/effects/glyphfx/editor/e2e/title_editor_fixture.h"

namespace {

using test::Editor;

// The front colour swatch of the title's Properties page.
constexpr int kFrontSwatch = 2078;

TEST_F(TitleEditor, MakesATitleWithMouseAndKeysThatTheProjectKeeps) {
    Place();
    const HWND monitor = ResultMonitor();
    editor.Click(monitor, InMonitor(monitor, 300, 230));  // nothing there: the monitor takes the keyboard
    editor.Key('T', {VK_MENU});
    editor.Click(monitor, InMonitor(monitor, 6, 6));  // a second click on the new text edits it
    editor.Sync();
    editor.SaveScreenshot("title_editor_editing");
    editor.Type("Corvel");
    editor.Key('G', {VK_MENU});
    editor.Drag(monitor, InMonitor(monitor, 40, 30), monitor, InMonitor(monitor, 200, 150));
    editor.Key('Z', {VK_CONTROL});
    editor.Key('Y', {VK_CONTROL});
    editor.Sync();
    editor.SaveScreenshot("title_editor_made");

    editor.Click(InFloater(kFrontSwatch));
    const HWND picker = editor.WaitForDialog("huepick");
    editor.SaveScreenshot("title_editor_picker", picker);
    editor.Click(editor.Control(picker, 2028));  // 0x01FFFF: yellow, which nothing else in the frame is
    editor.Press(picker, IDOK);
    editor.WaitUntil("the picker to close", [&] { return !IsWindow(picker); });
    editor.Sync();
    editor.SaveScreenshot("title_editor_coloured");

    editor.Click(editor.Composition(), {400, 10});
    editor.Command(IDM_SAVE_PROJECT);
    editor.ChooseFile(test::Scratch("title.vxx"));
    const std::vector<test::Picture> before = ExportFrames("before");
    ASSERT_FALSE(before.empty());
    test::SavePicture(before.back(), "last.png");
    CopyFileA("last.png", (test::Installed("..\\screenshots\\") + "title_exported.png").c_str(), FALSE);
    // The graphic alone, in its colour, where it was dragged: ffmpeg shows the movie's first field on top,
    // at half height.
    ASSERT_EQ(before.back().width, kFrameWidth);
    const std::string box = test::Shell(
        "convert last.png -crop 320x120+0+0 +repage -fuzz 10% -fill black +opaque 'rgb(255,255,1)' -format "
        "'%@' info:");
    int width = 0, height = 0, left = 0, top = 0;
    ASSERT_EQ(std::sscanf(box.c_str(), "%dx%d+%d+%d", &width, &height, &left, &top), 4) << box;
    // The edges are anti-aliased.
    EXPECT_NEAR(left, 160, 2) << box;
    EXPECT_NEAR(top, 60, 1) << box;
    EXPECT_NEAR(width, 80, 4) << box;
    EXPECT_NEAR(height, 30, 2) << box;

    editor.Command(IDM_EXIT);
    editor.AnswerMessage("Save changes to project?", IDNO);  // the export joined the bin since
    ASSERT_EQ(editor.WaitForExit(), 0u);
    editor.Start();
    editor.Command(IDM_RECENT_FIRST);
    editor.WaitUntil("the project",
                     [&] { return Editor::Text(editor.Main()).find("title.vxx") != std::string::npos; });
    const std::vector<test::Picture> after = ExportFrames("after");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].pixels, before[i].pixels) << "frame " << i;
}

// A result monitor opened while the title is being edited shows the title, and the editor takes it over.
class TitleEditorLateMonitor : public TitleEditor {
protected:
    TitleEditorLateMonitor() { editor.WriteSetting("PREVIEW", "PreviewOn2", "0"); }
};

TEST_F(TitleEditorLateMonitor, TakesOverAResultMonitorOpenedLater) {
    Place();
    editor.Command(IDM_SHOW_RESULT_MONITOR);
    const HWND monitor = ResultMonitor();
    editor.Click(monitor, InMonitor(monitor, 300, 230));
    editor.Key('T', {VK_MENU});
    editor.Sync();
    editor.SaveScreenshot("title_editor_late_monitor");
}

// In the layout a new user starts with, only the Playback monitor shows the title: it is typed there, and
// shows there and in the export; a colour chosen in the picker goes again with Ctrl+Z.

TEST_F(TitleEditorDefaultLayout, TypesInThePlaybackMonitorAndUndoesAPickedColour) {
    Place();
    const HWND monitor = PlaybackMonitor();
    const RECT client = win::ClientRect(monitor);
    const std::string top =
        std::to_string(client.right) + "x" + std::to_string(client.bottom * 2 / 5) + "+0+0";
    editor.Click(monitor,
                 {client.right - 4, client.bottom - 4});  // nothing there: the monitor takes the keys
    editor.Key('T', {VK_MENU});
    editor.Click(monitor, InMonitor(monitor, 4, 10));  // into the new text, before its first letter
    editor.Type("HI");
    for (int i = 0; i < 4; ++i) editor.Key(VK_DELETE);
    editor.Sync();
    editor.SaveScreenshot("title_default_caret", monitor);
    editor.Click(monitor, {client.right - 4, client.bottom - 4});
    editor.Sync();
    editor.SaveScreenshot("title_default_typed");
    editor.WaitUntil("the typed text in the Playback monitor",
                     [&] { return PixelsOf(editor.Capture(monitor), top, "blue") > 20; });

    editor.Click(monitor, InMonitor(monitor, 4, 10));  // selects the text again
    editor.Click(InFloater(kFrontSwatch));
    const HWND picker = editor.WaitForDialog("huepick");
    editor.Click(editor.Control(picker, 2028));  // yellow
    editor.SaveScreenshot("title_default_picker");
    editor.Press(picker, IDOK);
    editor.WaitUntil("the picker to close", [&] { return !IsWindow(picker); });
    editor.WaitUntil("the yellow text in the Playback monitor",
                     [&] { return PixelsOf(editor.Capture(monitor), top, "yellow") > 20; });
    editor.SaveScreenshot("title_default_yellow");
    editor.Click(monitor, {client.right - 4, client.bottom - 4});
    editor.Key('Z', {VK_CONTROL});
    editor.WaitUntil("the blue text again", [&] {
        const test::Picture shown = editor.Capture(monitor);
        return PixelsOf(shown, top, "yellow") == 0 && PixelsOf(shown, top, "blue") > 20;
    });
    editor.SaveScreenshot("title_default_undone");

    editor.Click(editor.Composition(), {400, 10});
    const std::vector<test::Picture> frames = ExportFrames("typed");
    ASSERT_FALSE(frames.empty());
    test::SavePicture(frames.back(), "typed.png");
    CopyFileA("typed.png", (test::Installed("..\\screenshots\\") + "title_default_exported.png").c_str(),
              FALSE);
    // The title lies over black there, in blue letters. ffmpeg shows the first field on top.
    EXPECT_GT(PixelsOf(frames.back(), "320x24+0+0", "blue"), 20);
    EXPECT_EQ(PixelsOf(frames.back(), "320x24+0+0", "yellow"), 0);
}

// A click on the timeline closes the title editor, and takes its dotted box and handles off the Playback
// monitor at once. Nothing else there is white.
TEST_F(TitleEditorDefaultLayout, ClosingTakesTheHandlesOffThePlaybackMonitor) {
    Place();
    const HWND monitor = PlaybackMonitor();
    const RECT client = win::ClientRect(monitor);
    const std::string whole = std::to_string(client.right) + "x" + std::to_string(client.bottom) + "+0+0";
    editor.Click(monitor, {client.right - 4, client.bottom - 4});
    editor.Key('T', {VK_MENU});
    editor.WaitUntil("the new text's box",
                     [&] { return PixelsOf(editor.Capture(monitor), whole, "white") > 20; });
    editor.Click(video, {600, 10});
    editor.WaitUntil("the editor to leave the monitor",
                     [&] { return GetWindowLongPtrA(monitor, PreviewLong::kToolData) == 0; });
    editor.Sync();
    editor.SaveScreenshot("title_closed", monitor);
    EXPECT_EQ(PixelsOf(editor.Capture(monitor), whole, "white"), 0);
}

// The picker's number fields are narrow: whether typed or set by a swatch, a value shows from its first
// character, so that "-127" does not look like 127, nor 127 like 27.
TEST_F(TitleEditorDefaultLayout, ThePickersNumbersShowFromTheirFirstCharacter) {
    Place();
    const HWND monitor = PlaybackMonitor();
    const RECT client = win::ClientRect(monitor);
    editor.Click(monitor, {client.right - 4, client.bottom - 4});
    editor.Key('T', {VK_MENU});
    editor.Click(InFloater(kFrontSwatch));
    const HWND picker = editor.WaitForDialog("huepick");
    editor.Choose(picker, IDC_CONTROLS_MODEL, "YUV");
    const auto firstShown = [&](int id) {
        return SendMessageA(editor.Control(picker, id), EM_GETFIRSTVISIBLELINE, 0, 0);
    };
    // The last character ends inside the field, taking it as wide as the one before.
    const auto endsInside = [&](int id) {
        const HWND field = editor.Control(picker, id);
        const auto x = [&](size_t at) {
            return static_cast<short>(LOWORD(SendMessageA(field, EM_POSFROMCHAR, at, 0)));
        };
        const size_t last = Editor::Text(field).size() - 1;
        return x(last) + (x(last) - x(last - 1)) <= win::ClientRect(field).right;
    };
    constexpr int kY = IDC_CONTROL_FIRST_VALUE, kU = kY + 1, kV = kY + 2;
    const struct {
        int field;
        const char* typed;
        const char* shown;
    } kTyped[] = {{kU, "-127", "-127"}, {kV, "127", "127"}, {kY, "255", "255"}, {kV, "-300", "-128"}};
    for (const auto& [field, typed, shown] : kTyped) {
        editor.Click(editor.Control(picker, field));
        editor.Key(VK_END);
        for (int i = 0; i < 5; ++i) editor.Key(VK_BACK);
        editor.Type(typed);
        editor.Sync();
        EXPECT_EQ(Editor::Text(picker, field), shown) << typed;
        EXPECT_EQ(firstShown(field), 0) << typed;
        EXPECT_TRUE(endsInside(field)) << typed;
    }
    editor.SaveScreenshot("picker_typed_numbers", picker);

    // Blue: U high, V low.
    editor.Click(editor.Control(picker, IDC_FIRST_BASIC + 4));
    editor.Sync();
    for (const int field : {kY, kU, kV}) {
        EXPECT_EQ(firstShown(field), 0) << Editor::Text(picker, field);
        EXPECT_EQ(Editor::Text(picker, field).front() == '-', field == kV) << Editor::Text(picker, field);
    }
    editor.SaveScreenshot("picker_swatch_numbers", picker);
    editor.Close(picker, IDCANCEL);
}

}  // namespace
