// The real editor with a clip and its title effect, whose editor takes over a monitor.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "libs/win/gdi.h"
#include "pluginhost/include/preview_tools.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

class TitleEditor : public BinsFixture {
protected:
    TitleEditor() {
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", "320");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", "240");
        editor.WriteSetting("COMMONDIALOG_SETPARAM", "SetParamsZoomLevel", "1");
        editor.WriteSetting("PREVIEW", "PreviewOn2", "1");
        editor.WriteSetting("PREVIEW", "ZoomToFit1", "1");  // the result monitor shows the whole frame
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
                if (GetWindowLongPtrA(window, PreviewLong::kNumber) == 2 && IsWindowVisible(window))
                    found = window;
            }
            return found != nullptr;
        });
        // The editor takes the monitor over when the monitor first shows the frame.
        editor.WaitUntil("the editor in the result monitor", [&] {
            InvalidateRect(found, nullptr, FALSE);
            return GetWindowLongPtrA(found, PreviewLong::kToolData) != 0;
        });
        return found;
    }

    HWND video = nullptr;

    // A point of the frame in the result monitor, which shows the whole frame over its client area.
    static POINT InMonitor(HWND monitor, int x, int y) {
        const RECT client = win::ClientRect(monitor);
        return {x * client.right / kFrameWidth, y * client.bottom / kFrameHeight};
    }

    HWND InFloater(int id) {
        HWND found = nullptr;
        editor.WaitUntil("the control " + std::to_string(id), [&] {
            for (const HWND window : test::Editor::Descendants(editor.Find("ItemFloater"))) {
                if (GetDlgCtrlID(window) == id && IsWindowVisible(window)) found = window;
            }
            return found != nullptr;
        });
        return found;
    }

    static constexpr int kFrameWidth = 320;
    static constexpr int kFrameHeight = 240;
};

// The layout that a new user starts with, where only the Playback monitor shows the title.
class TitleEditorDefaultLayout : public TitleEditor {
protected:
    TitleEditorDefaultLayout() { editor.WriteSetting("PREVIEW", "PreviewOn2", "0"); }

    HWND PlaybackMonitor() {
        HWND found = nullptr;
        editor.WaitUntil("the editor in the Playback monitor", [&] {
            for (const HWND window : editor.FindAll("Preview")) {
                if (GetWindowLongPtrA(window, PreviewLong::kNumber) == 1 && IsWindowVisible(window) &&
                    GetWindowLongPtrA(window, PreviewLong::kToolData) != 0) {
                    found = window;
                }
            }
            return found != nullptr;
        });
        return found;
    }

    // Pixels near the colour in the part of a picture kept by `crop` (an ImageMagick geometry), judged by
    // ImageMagick.
    static int PixelsOf(const test::Picture& picture, const std::string& crop, const std::string& colour) {
        test::SavePicture(picture, "judged.png");
        const std::string count = test::Shell(
            "convert judged.png -crop " + crop + " +repage -fuzz 25% -fill black +opaque '" + colour +
            "' -fill white -opaque '" + colour + "' -format '%[fx:int(mean*w*h+0.5)]' info:");
        return std::atoi(count.c_str());
    }
};
