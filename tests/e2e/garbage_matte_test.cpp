// Garbage mattes drawn with the real mouse on the monitors, over a movie of one colour:
//
//         0            50
//     V1  [movie......]
//     V2  [matte......]
//
// The exported film shows the movie inside the shapes and black outside, before and after saving.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/window.h"
#include "pluginhost/include/formats.h"
#include "pluginhost/include/preview_tools.h"
#include "plugins/avi/aviio/dialog_ids.h"
#include "plugins/effects/mattecut/matte_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/compare.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using namespace test;

constexpr int kWidth = 160, kHeight = 120;
const media::Bytes kMovie = {40, 160, 220};  // blue, green, red
// The numbers that the editor gives its monitors.
constexpr LONG_PTR kPlayback = 1, kResult = 2, kSource1 = 3;

bool IsMovie(const uint8_t* pixel, int slack = 12) {
    return test::Near({pixel, 3}, kMovie, slack);
}

class GarbageMatte : public testing::Test, protected test::EditorSteps {
protected:
    GarbageMatte() : EditorSteps(editor) {
        test::Ffmpeg(
            media::Format("-f lavfi -i color=c=0x%02X%02X%02X:s=%dx%d:r=25 -t 2 -c:v rawvideo "
                          "-pix_fmt bgr24 movie.avi",
                          kMovie[2], kMovie[1], kMovie[0], kWidth, kHeight));
    }

    void MakeProject() {
        editor.Start();
        FileMenu(kNewEntry);
        Fill(editor.WaitForDialog(), IDC_NEW_PROJECT_NAME, "Matte");
        Enter("");
        Enter("Editing devices");
        Add(kMedia, Scratch("movie.avi"));
        Add(kEffects, "mattecut.vfx");
        editor.Click(editor.Find("MediaMain"), At(200, 0));
        Drop("movie", editor.Find("MediaMain"), 0, 0);
        Drop("Garbage Matte", editor.Find("MediaMain"), 0, 1);
    }

    // A monitor (1 playback, 2 result, 3 source 1) and where it shows the picture: the box of the movie's
    // colour.
    std::pair<HWND, RECT> MonitorPicture(LONG_PTR number) {
        HWND monitor = nullptr;
        RECT box{};
        editor.WaitUntil("the movie on monitor " + std::to_string(number), [&] {
            for (const HWND preview : editor.FindAll("Preview")) {
                if (GetWindowLongPtrA(preview, PreviewLong::kNumber) != number) continue;
                const test::Picture shown = editor.Capture(preview);
                box = {shown.width, shown.height, -1, -1};
                for (int y = 0; y < shown.height; ++y) {
                    for (int x = 0; x < shown.width; ++x) {
                        if (!IsMovie(shown.At(x, y), 4)) continue;
                        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                               std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
                    }
                }
                monitor = preview;
                return box.right - box.left > 40;
            }
            return false;
        });
        return {monitor, box};
    }

    // Waits until the monitor shows the movie inside the square and none of it well outside: black in the
    // programme, and the effect's own transparent result on the result monitor.
    void WaitForKeyed(HWND monitor, const RECT& box, double left, double top, double size) {
        const LONG_PTR number = GetWindowLongPtrA(monitor, PreviewLong::kNumber);
        editor.WaitUntil("the keyed picture on monitor " + std::to_string(number), [&] {
            const test::Picture shown = editor.Capture(monitor);
            const auto at = [&](double x, double y) {
                const POINT point = InPicture(box, x, y);
                return shown.At(point.x, point.y);
            };
            const auto outside = [&](double x, double y) {
                return number == kPlayback ? test::Near({at(x, y), 3}, media::Bytes{0, 0, 0}, 6)
                                           : !IsMovie(at(x, y), 40);
            };
            return IsMovie(at(left + size / 2, top + size / 2)) && outside(0.5, 0.5) && outside(0.95, 0.95);
        });
    }

    // A point of the picture, in parts of its width and height.
    static POINT InPicture(const RECT& box, double x, double y) {
        return {box.left + static_cast<LONG>((box.right - box.left) * x),
                box.top + static_cast<LONG>((box.bottom - box.top) * y)};
    }

    void DrawMatte() {
        editor.DoubleClick(editor.Find("MediaMain"), At(10, 1));
        const HWND tools = editor.Find("MATTETOOL");
        editor.Click(editor.Control(tools, IDC_MATTE_POLYGON));
        const auto [monitor, box] = MonitorPicture(kSource1);
        editor.SaveScreenshot("matte_before");
        const auto at = [&](double x, double y) { return InPicture(box, x, y); };
        for (const auto& [x, y] :
             {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}})
            editor.Click(monitor, at(x, y));
        // A freehand loop in the lower left, and the polygon at half its level.
        editor.Click(editor.Control(tools, IDC_MATTE_FREEHAND));
        editor.MoveMouse(monitor, at(0.03, 0.85));
        editor.MouseDown();
        for (int step = 1; step <= 24; ++step) {
            const double angle = step * 0.27;
            editor.MoveMouse(monitor, at(0.15 - 0.12 * std::cos(angle), 0.85 - 0.12 * std::sin(angle)));
        }
        editor.MoveMouse(monitor, at(0.03, 0.85));
        editor.MouseUp();

        editor.Click(editor.Control(tools, IDC_MATTE_SELECT));
        editor.Click(monitor, at(0.5, 0.25));
        // A press on the bar that outlasts its repeat delay pages again, as it does for a user, so the level
        // is paged until it stands at half, one awaited click at a time.
        const HWND level = editor.Control(tools, IDC_MATTE_LEVEL);
        int lowest = 0, highest = 0;
        GetScrollRange(level, SB_CTL, &lowest, &highest);
        const int half = (lowest + highest) / 2;
        const int width = win::Width(win::ClientRect(level));
        for (int click = 0; click < 20 && GetScrollPos(level, SB_CTL) != half; ++click) {
            const int at = GetScrollPos(level, SB_CTL);
            editor.Click(level, {at < half ? width - 30 : 30, 10});
            editor.WaitUntil("the level to move", [&] { return GetScrollPos(level, SB_CTL) != at; });
        }
        ASSERT_EQ(GetScrollPos(level, SB_CTL), half);
        editor.Sync();
        editor.SaveScreenshot("matte_drawn");
    }

    // The menu bar reached with the mouse, then the entries' underlined letters, such as "VNE" for View >
    // Monitors > Show Effect Result.
    void ChooseFromMenu(const std::string& letters) {
        editor.Click(editor.Main(), {12, -10});
        editor.Key(VK_ESCAPE);  // the File menu closes, and the bar keeps the keyboard
        for (const char letter : letters.substr(0, letters.size() - 1)) editor.Key(letter);
        editor.SaveScreenshot("matte_menu_" + letters);
        editor.Key(letters.back());
        editor.Sync();
    }

    // The corners of a square clicked one by one, and the first again, which closes it.
    void ClickSquare(HWND monitor, const RECT& box, double left, double top, double size) {
        for (const auto& [x, y] : {std::pair{left, top},
                                   {left + size, top},
                                   {left + size, top + size},
                                   {left, top + size},
                                   {left, top}})
            editor.Click(monitor, InPicture(box, x, y));
        editor.Sync();
    }

    void Export(const std::string& name) {
        FileMenu(kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Multimedia AVI");
        editor.Click(editor.Control(dialog, IDC_EXPORT_INTERLEAVE));
        editor.Click(editor.Control(dialog, IDC_EXPORT_VIDEO_SETUP));
        const HWND setup = editor.WaitForDialog("AVI file setup");
        editor.Choose(setup, IDC_AVI_FRAME_RATES, "PAL");
        Fill(setup, IDC_AVI_WIDTH, std::to_string(kWidth));
        Fill(setup, IDC_AVI_HEIGHT, std::to_string(kHeight));
        editor.Key(VK_RETURN);
        editor.WaitUntil("the setup to close", [&] { return !IsWindow(setup); });
        Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch(name));
        editor.Key(VK_RETURN);
        editor.AnswerMessage("Rendering completed");
    }

    Editor editor;
};

// A square clicked on each monitor that shows the matte's item keys the exported film there, also with the
// cursor beyond the item. The matte's page is opened again from the Effects menu first.
TEST_F(GarbageMatte, KeysWhereSquaresAreClickedOnEachMonitor) {
    // The project has the movie's size, so every monitor shows the movie over the whole picture.
    editor.WriteSetting("COMPOSITION", "VideoWritingDeviceID", "221A45C3-89EC-11d2-818D-00A0C96E62CA");
    editor.WriteSetting("COMPOSITION", "VideoWritingImplementationId", "");
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", std::to_string(kWidth));
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", std::to_string(kHeight));
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "25000000");
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Format", FormatId::kRgb24);
    editor.WriteSetting("PREVIEW", "ZoomToFit3", "1");  // the first source monitor shows the whole frame
    MakeProject();
    const HWND video = editor.Find("MediaMain");
    const HWND ruler = editor.Find("TimeLineWnd");
    editor.Click(video, At(10, 0));
    editor.Click(video, At(10, 1));
    ChooseFromMenu("SC");
    editor.Click(editor.Control(editor.Find("MATTETOOL"), IDC_MATTE_POLYGON));
    ChooseFromMenu("VNE");
    editor.Click(ruler, {kPixelsPerFrame * 10, 8});

    // Where each monitor shows the picture, before any shape keys it.
    const auto [result, resultBox] = MonitorPicture(kResult);
    const auto [playback, playbackBox] = MonitorPicture(kPlayback);
    const auto [source, sourceBox] = MonitorPicture(kSource1);
    editor.SaveScreenshot("matte_monitors_before");
    ClickSquare(result, resultBox, 0.1, 0.1, 0.25);
    // The monitors follow the closed shape where the cursor stands.
    WaitForKeyed(playback, playbackBox, 0.1, 0.1, 0.25);
    WaitForKeyed(result, resultBox, 0.1, 0.1, 0.25);
    editor.SaveScreenshot("matte_monitors_one");
    ClickSquare(playback, playbackBox, 0.65, 0.1, 0.25);
    ClickSquare(source, sourceBox, 0.1, 0.65, 0.25);
    editor.SaveScreenshot("matte_monitors_three");
    editor.Click(ruler, {kPixelsPerFrame * 70, 8});  // beyond the item's 50 frames
    ClickSquare(source, sourceBox, 0.65, 0.65, 0.25);
    editor.SaveScreenshot("matte_monitors_four");
    // Beyond the item the playback monitor shows the programme alone, without the matte's outlines.
    const test::Picture programme = editor.Capture(playback);
    int outlined = 0;
    for (int y = 0; y < programme.height; ++y) {
        for (int x = 0; x < programme.width; ++x) {
            const uint8_t* pixel = programme.At(x, y);
            outlined += pixel[1] > 150 && pixel[0] < 100 && pixel[2] < 120;
        }
    }
    EXPECT_EQ(outlined, 0);
    Export("monitors.avi");

    const std::vector<test::Picture> film = test::DecodeFrames("monitors.avi");
    ASSERT_GE(film.size(), 40u);
    for (const size_t frame : {size_t{0}, film.size() / 2, film.size() - 1}) {
        SCOPED_TRACE(frame);
        const test::Picture& picture = film[frame];
        const auto at = [&](double x, double y) {
            return media::ByteSpan(
                picture.At(static_cast<int>(picture.width * x), static_cast<int>(picture.height * y)), 3);
        };
        for (const auto& [x, y] : {std::pair{0.22, 0.22}, {0.78, 0.22}, {0.22, 0.78}, {0.78, 0.78}})
            EXPECT_TRUE(IsMovie(at(x, y).data())) << x << ", " << y;
        for (const auto& [x, y] : {std::pair{0.5, 0.5}, {0.5, 0.22}, {0.22, 0.5}, {0.05, 0.95}, {0.95, 0.05}})
            EXPECT_TRUE(test::Near(at(x, y), media::Bytes{0, 0, 0}, 6)) << x << ", " << y;
    }
}

// With the cursor beyond the item the source monitor shows its last frame, and the page's delete-key button
// takes away the key frame drawn there.
TEST_F(GarbageMatte, DeletesTheKeyFrameDrawnBeyondTheItem) {
    editor.WriteSetting("PREVIEW", "ZoomToFit3", "1");
    MakeProject();
    const HWND ruler = editor.Find("TimeLineWnd");
    editor.Click(editor.Find("MediaMain"), At(10, 1));
    ChooseFromMenu("SC");
    const HWND tools = editor.Find("MATTETOOL");
    editor.Click(editor.Control(tools, IDC_MATTE_POLYGON));
    editor.Click(ruler, {kPixelsPerFrame * 70, 8});  // beyond the item's 50 frames
    const auto [source, sourceBox] = MonitorPicture(kSource1);
    ClickSquare(source, sourceBox, 0.3, 0.3, 0.4);
    // A key frame's anchors are drawn in a green of their own.
    const auto anchors = [&] {
        const test::Picture shown = editor.Capture(source);
        int count = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x)
                count += test::Near({shown.At(x, y), 3}, media::Bytes{0x12, 0xF0, 0x07}, 8);
        }
        return count;
    };
    editor.WaitUntil("the key frame's anchors", [&] { return anchors() > 20; });
    editor.SaveScreenshot("matte_beyond_key");

    editor.Click(editor.Control(tools, IDC_MATTE_DELETE_KEY));
    editor.Click(ruler, {kPixelsPerFrame * 60, 8});  // still beyond, and the monitor is drawn afresh
    editor.Sync();
    editor.SaveScreenshot("matte_beyond_deleted");
    EXPECT_EQ(anchors(), 0);
}

TEST_F(GarbageMatte, ShowsTheClipInsideTheShapeOnly) {
    MakeProject();
    DrawMatte();
    Export("before.avi");
    editor.Key('S', {VK_CONTROL});
    Enter("Save project", Scratch("matte.vxx"));
    editor.Key(VK_F4, {VK_MENU});
    ASSERT_EQ(editor.WaitForExit(), 0u);

    editor.Start();
    FileMenu(kOpenEntry);
    Enter("Open project", Scratch("matte.vxx"));
    Export("after.avi");

    const std::vector<test::Picture> before = test::DecodeFrames("before.avi");
    const std::vector<test::Picture> after = test::DecodeFrames("after.avi");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(after.size(), before.size());
    // The monitor frames the picture in a stage of its own, so only the shapes' insides and outside are
    // judged.
    const media::Bytes halfMovie = {20, 80, 110};
    for (size_t frame = 0; frame < before.size(); frame += 10) {
        SCOPED_TRACE(frame);
        const test::Picture& film = before[frame];
        const uint8_t* centre = film.At(film.width / 2, film.height / 2);
        EXPECT_TRUE(test::Near(media::ByteSpan(centre, 3), halfMovie, 12))
            << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
        int whole = 0;  // inside the freehand loop
        for (int y = 0; y < film.height; ++y) {
            for (int x = 0; x < film.width; ++x) whole += IsMovie(film.At(x, y));
        }
        EXPECT_GT(whole, 20);
        EXPECT_LT(whole, film.width * film.height / 10);
        for (const auto& [x, y] :
             {std::pair{4, 4}, {film.width - 5, film.height / 2}, {film.width / 2, film.height - 5}})
            EXPECT_TRUE(test::Near(media::ByteSpan(film.At(x, y), 3), media::Bytes{0, 0, 0}, 6))
                << x << ", " << y;
        EXPECT_EQ(film.pixels, after[frame].pixels);
    }
}

}  // namespace
