// A garbage matte drawn with the real mouse on the source monitor, over a movie of one colour:
//
//         0            50
//     V1  [movie......]
//     V2  [matte......]
//
// The exported film shows the movie inside the shape and black outside, before and after saving.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/window.h"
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

    // The source monitor and where it shows the picture: the box of the movie's colour.
    std::pair<HWND, RECT> SourcePicture() {
        HWND monitor = nullptr;
        RECT box{};
        editor.WaitUntil("the movie on the source monitor", [&] {
            for (const HWND preview : editor.FindAll("Preview")) {
                if (Editor::Text(preview).find("Source 1") == std::string::npos) continue;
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

    void DrawMatte() {
        editor.DoubleClick(editor.Find("MediaMain"), At(10, 1));
        const HWND tools = editor.Find("MATTETOOL");
        editor.Click(editor.Control(tools, IDC_MATTE_POLYGON));
        const auto [monitor, box] = SourcePicture();
        editor.SaveScreenshot("matte_before");
        const auto at = [&](double x, double y) {
            return POINT{box.left + static_cast<LONG>((box.right - box.left) * x),
                         box.top + static_cast<LONG>((box.bottom - box.top) * y)};
        };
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
        const HWND level = editor.Control(tools, IDC_MATTE_LEVEL);
        for (int page = 0; page < 5; ++page)
            editor.Click(level, {win::Width(win::ClientRect(level)) - 30, 10});
        editor.Sync();
        editor.SaveScreenshot("matte_drawn");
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
