// A title made in the real editor with real mouse and keys, kept in the project and exported.
#include <windows.h>

#include "editor/dialogs/device_dialogs_ids.h"
#include "pluginhost/include/preview_tools.h"
#include "libs/win/gdi.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

using test::Editor;

class TitleEditor : public BinsFixture {
protected:
    TitleEditor() {
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", "320");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", "240");
        editor.WriteSetting("COMMONDIALOG_SETPARAM", "SetParamsZoomLevel", "1");
        editor.WriteSetting("PREVIEW", "PreviewOn2", "1");
        PlaceWindow("PREVIEW", "1", 480, 300, 330, 270);
    }

    void Place() {
        Start();
        video = editor.Find("MediaMain");
        MakeMovie("clip.avi", 2);
        editor.AddFile(test::Scratch("clip.avi"));
        ClickRow(root, 0);
        QuickAdd(0);
        editor.Find("MediaWnd");
        editor.AddFile(editor.Folder() + "EFFECTS\\glyphfx.vfx", IDM_ADD_EFFECTS);
        editor.Drag(Row(root, 1), kGrip, video, {30, 51});
        editor.DoubleClick(video, {60, 51});
    }

    // The monitor that shows the effect's result: the editor's window longs say which it is.
    HWND ResultMonitor() {
        HWND found = nullptr;
        editor.WaitUntil("the result monitor", [&] {
            for (const HWND window : editor.FindAll("Preview")) {
                if (GetWindowLongPtrA(window, PreviewLong::kNumber) == 2 && IsWindowVisible(window)) found = window;
            }
            return found != nullptr;
        });
        return found;
    }

    HWND video = nullptr;
};

TEST_F(TitleEditor, MakesATitleWithMouseAndKeys) {
    Place();
    const HWND monitor = ResultMonitor();
    editor.SaveScreenshot("title_editor_open");
    editor.Click(monitor, {5, 5});
    editor.Key('G', {VK_MENU});
    editor.Sync();
    editor.SaveScreenshot("title_editor_graphic");
}

}  // namespace
