// The real editor with a project of 64 x 48 pixels at 25 frames per second, and its root bin.
#pragma once

#include <gtest/gtest.h>

#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/resources/commands.h"
#include "libs/media/text.h"
#include "libs/win/window.h"
#include "pluginhost/include/formats.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

class BinsFixture : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    BinsFixture() {
        editor.WriteSetting("COMPOSITION", "ZoomLevel", "4");
        editor.WriteSetting("COMPOSITION", "VideoWritingDeviceID", "221A45C3-89EC-11d2-818D-00A0C96E62CA");
        editor.WriteSetting("COMPOSITION", "VideoWritingImplementationId", "");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", "64");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", "48");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "25000000");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Format", FormatId::kRgb24);
    }

    // `suffix` is a monitor's slot.
    void PlaceWindow(const char* section, const std::string& suffix, int x, int y, int width, int height) {
        for (const auto& [key, value] : {std::pair{"InitialXPosition", x},
                                         {"InitialYPosition", y},
                                         {"InitialWidth", width},
                                         {"InitialHeight", height}}) {
            editor.WriteSetting(section, (key + suffix).c_str(), std::to_string(value));
        }
    }

    void Start() {
        editor.Start();
        root = Titled("LibraryWindow", "Root");
    }

    // The top half of frame N has the colour (200, N, 0); the bottom half is blue.
    static void MakeMovie(const std::string& name, int seconds, bool withSound = false) {
        test::Ffmpeg(media::Format(
            "-f lavfi -i \"color=s=64x48:r=25,format=gbrp,"
            "geq=r='200*lt(Y,24)':g='N*lt(Y,24)':b='255*gte(Y,24)'\" "
            "%s -t %d -c:v rawvideo -pix_fmt bgr24 %s",
            withSound ? "-f lavfi -i sine=1000:r=44100 -ac 2 -c:a pcm_s16le" : "", seconds, name.c_str()));
    }

    void AddMovie(const std::string& name, int seconds, bool withSound = false) {
        MakeMovie(name, seconds, withSound);
        editor.AddFile(test::Scratch(name));
    }

    HWND Titled(const char* className, const std::string& title) {
        HWND found = nullptr;
        editor.WaitUntil("the window " + title, [&] {
            for (const HWND window : editor.FindAll(className)) {
                if (test::Editor::Text(window) == title) found = window;
            }
            return found != nullptr;
        });
        return found;
    }

    // The texts of the cells of that class in the rows that hold an item.
    Texts Cells(HWND bin, const char* className = "ItemTitle") {
        Texts texts;
        for (const HWND cell : editor.FindAll(className, bin)) {
            if (IsWindowEnabled(cell)) texts.push_back(test::Editor::Text(cell));
        }
        return texts;
    }

    HWND Row(HWND bin, int index) { return editor.FindAll("ItemPicture", bin).at(index); }
    void ClickRow(HWND bin, int index, const test::Editor::Keys& held = {}) {
        editor.Click(Row(bin, index), kGrip, held);
    }
    // A click that has to activate the window may lose the held key.
    void QuickAdd(int index) {
        // Alt is seen only if the display gives the bin the keyboard, whatever Windows calls active.
        const auto id =
            std::to_string(reinterpret_cast<uintptr_t>(GetPropA(root, "__wine_x11_whole_window")));
        editor.WaitUntil("the bin to have the keyboard", [&] {
            const std::string focus =
                test::Shell("xdotool windowactivate " + id + " getwindowfocus -f || true");
            return focus == id + '\n' && GetForegroundWindow() == root;
        });
        editor.Sync();
        editor.Click(Row(root, index), kGrip, {VK_MENU}, VK_RBUTTON);
    }

    // Exports the composition as an uncompressed movie without sound, and answers its frames.
    std::vector<test::Picture> ExportFrames(const std::string& name) {
        editor.Command(IDM_EXPORT_ALL);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Uncompressed");
        editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch(name + ".avi"));
        editor.Check(dialog, IDC_EXPORT_AUDIO, false);
        editor.Press(dialog, IDOK);
        editor.AnswerMessage("Rendering completed");
        return test::DecodeFrames(name + ".avi");
    }

    static constexpr POINT kGrip{12, 12};  // on a row's picture, in either view

    test::Editor editor;
    HWND root = nullptr;
};
