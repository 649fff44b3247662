// A new user's first steps through the editor's own windows, with real mouse and keys.
#include <gtest/gtest.h>

#include <windows.h>
// dlgs.h needs the types of windows.h.
#include <dlgs.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/media/scope_exit.h"
#include "libs/win/window.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using test::Editor;
using test::Scratch;

constexpr char kClip[] =
    "-f lavfi -i color=s=160x120:r=25:c=0xC02020 -f lavfi -i sine=r=48000 -t 4 -ac 2 "
    "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le ";

class FirstSteps : public testing::Test, protected test::EditorSteps {
protected:
    FirstSteps() : EditorSteps(editor) {}

    void StartWithClip(const std::string& name = "clip.avi") {
        test::Ffmpeg(kClip + name);
        editor.Start();
        video = editor.Find("MediaMain");
        editor.AddFile(Scratch(name));
        // Three pixels a frame.
        editor.Click(video, test::At(200, 0));
        editor.Key('5', {VK_CONTROL});
    }

    HWND ClipOn(int row) {
        HWND found = nullptr;
        editor.WaitUntil("a clip on the row", [&] {
            for (const HWND item : editor.FindAll("MediaWnd", video)) {
                if (win::RectInParent(item).top / test::kRowPitch == row) found = item;
            }
            return found != nullptr;
        });
        return found;
    }

    // Whether a message box's icon is the blue information sign rather than the yellow warning one.
    bool ShowsInformationSign(HWND box) {
        for (const HWND control : Editor::Descendants(box)) {
            if ((GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
            const test::Picture icon = editor.Capture(control);
            int blue = 0, yellow = 0;
            for (int y = 0; y < icon.height; ++y) {
                for (int x = 0; x < icon.width; ++x) {
                    const uint8_t* pixel = icon.At(x, y);
                    blue += pixel[0] > pixel[2] + 60;
                    yellow += pixel[2] > pixel[0] + 60 && pixel[1] > 100;
                }
            }
            return blue > 50 && blue > 4 * yellow;
        }
        return false;
    }

    Editor editor;
    HWND video = nullptr;
};

TEST_F(FirstSteps, ANewProjectLeavesNothingOfTheOldOneInPlayback) {
    StartWithClip();
    Drop("clip", video, 0, 0);
    editor.WaitForPlaybackColour(0xC0, 0x20, 0x20, 8);
    editor.SaveScreenshot("new_project_before");

    editor.Key(VK_F2);
    editor.AnswerMessage("Save changes to project?", IDNO);
    Enter("New project", "Tour");
    Enter("Editing devices");
    editor.WaitForPlaybackColour(0, 0, 0, 8);
    editor.SaveScreenshot("new_project_after");
}

// The old project's scroll and cursor go with it: the ruler reads as it did on the editor's first showing.
TEST_F(FirstSteps, ANewProjectShowsTheTimelineFromItsStart) {
    test::Ffmpeg("-f lavfi -i color=s=64x48:r=25 -t 40 -c:v rawvideo -pix_fmt bgr24 long.avi");
    StartWithClip();
    const HWND ruler = editor.Find("TimeLineWnd");
    const test::Picture fresh = editor.Capture(ruler);
    editor.AddFile(Scratch("long.avi"));
    Drop("long", video, 0, 0);
    // A page further on, with the cursor there.
    const HWND bar = editor.Control(editor.Composition(), IDC_TIME_SCROLL);
    editor.Click(bar, {win::ClientRect(bar).right - 30, win::ClientRect(bar).bottom / 2});
    editor.Click(ruler, {300, win::ClientRect(ruler).bottom / 2});
    editor.WaitUntil("the ruler to show a later time",
                     [&] { return editor.Capture(ruler).pixels != fresh.pixels; });
    editor.SaveScreenshot("new_project_scrolled");

    editor.Key(VK_F2);
    editor.AnswerMessage("Save changes to project?", IDNO);
    Enter("New project", "Tour");
    Enter("Editing devices");
    editor.WaitUntil("the ruler from the start, with the cursor there",
                     [&] { return editor.Capture(ruler).pixels == fresh.pixels; });
    editor.SaveScreenshot("new_project_from_start");
}

// With nothing chosen that it could be about, Help > About Effect/Trans.. is greyed; chosen, it opens.
TEST_F(FirstSteps, AboutEffectIsOfferedOnlyForAnEffectOrATransition) {
    editor.Start();
    editor.AddFile(editor.Folder() + "EFFECTS\\fadeblack.vfx", IDM_ADD_EFFECTS);
    const auto helpMenu = [&](const std::string& screenshot) {
        editor.Click(editor.Main(), {12, -10});
        editor.Key(VK_ESCAPE);
        editor.Key('H');
        HWND popup = nullptr;
        editor.WaitUntil("the Help menu", [&] { return popup = FindWindowA("#32768", nullptr); });
        editor.SaveScreenshot(screenshot);
        const test::Picture shown = editor.Capture(popup);
        editor.Key(VK_ESCAPE);
        editor.Key(VK_ESCAPE);
        editor.WaitUntil("the Help menu to close", [&] { return !IsWindowVisible(popup); });
        return shown;
    };
    // Menu text is black; greyed text is not.
    const auto darkPixels = [](const test::Picture& shown) {
        int count = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x)
                count += std::ranges::max(media::ByteSpan(shown.At(x, y), 3)) < 60;
        }
        return count;
    };
    const test::Picture nothing = helpMenu("help_menu_without_effect");
    editor.Click(BinItem("From black"));
    const test::Picture effect = helpMenu("help_menu_with_effect");
    EXPECT_GT(darkPixels(effect), darkPixels(nothing) + 50)
        << "About Effect/Trans.. looks the same either way";

    editor.Click(editor.Main(), {12, -10});
    editor.Key(VK_ESCAPE);
    editor.Key('H');
    editor.Key('E');
    editor.SaveScreenshot("about_effect");
    editor.AnswerMessage("From black");
}

// Opened after the first, it takes the first's size, under the playback monitor and clear of the timeline.
TEST_F(FirstSteps, TheSecondSourceMonitorOpensAsLargeAsTheFirst) {
    editor.Start();
    // The click gives the editor the keyboard, which the devices dialog may have taken along.
    editor.Click(editor.Main(), {12, -10});
    editor.Key(VK_ESCAPE);
    editor.Key(VK_ESCAPE);
    editor.Key('V', {VK_MENU});
    editor.Key('N');
    editor.Key('S');
    HWND second = nullptr;
    editor.WaitUntil("the second source monitor",
                     [&] { return second = FindWindowA("Preview", "Source 2"); });
    editor.Sync();
    editor.SaveScreenshot("source_2");
    RECT shown{}, first{}, playback{}, composition{}, overlap{};
    GetWindowRect(second, &shown);
    GetWindowRect(FindWindowA("Preview", "Source 1"), &first);
    GetWindowRect(FindWindowA("Preview", "Playback"), &playback);
    GetWindowRect(editor.Composition(), &composition);
    EXPECT_EQ(win::Width(shown), win::Width(first));
    EXPECT_EQ(win::Height(shown), win::Height(first));
    EXPECT_EQ(shown.left, first.left);
    EXPECT_GE(shown.top, playback.bottom);
    EXPECT_FALSE(IntersectRect(&overlap, &shown, &composition));
}

// Picking a transition marks its clips; each keeps its name in view.
TEST_F(FirstSteps, TheLabelsOfATransitionsClipsLeaveTheirNamesInView) {
    // A name long enough to reach across the middle of its clip.
    StartWithClip("sunset_over_the_hills.avi");
    test::Ffmpeg(kClip + std::string("b.avi"));
    editor.AddFile(Scratch("b.avi"));
    editor.AddFile(editor.Folder() + "TRANS\\wipe.tra", IDM_ADD_TRANSITIONS);
    Drop("sunset", video, 0, 0);
    Drop("b.avi", video, 60, 2);
    Drop("Wipe", video, 70, 1);
    const HWND a = ClipOn(0);

    editor.Click(ClipOn(2));
    editor.Sync();
    const test::Picture before = editor.Capture(a);
    editor.Click(ClipOn(1));
    editor.Sync();
    editor.SaveScreenshot("transition_labels");
    const test::Picture after = editor.Capture(a);

    ASSERT_EQ(after.width, before.width);
    // The name is drawn in white on the clip's face, and may move aside for the label, but no letter of it
    // may be covered.
    const auto letterPixels = [](const test::Picture& shown) {
        int count = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x)
                count += *std::min_element(shown.At(x, y), shown.At(x, y) + 3) >= 200;
        }
        return count;
    };
    EXPECT_GT(letterPixels(before), 100);
    EXPECT_EQ(letterPixels(after), letterPixels(before));
}

// The readme's first edit, its drops as a user makes them, the effects' settings opening on each drop as
// they do at first: two overlapping clips, the wipe between them, From black under the first, and Titles at
// the very start of the third row, which is free there. Each effect takes the length of the item above it,
// the rows below make room, and the title takes the text typed after a double-click.
TEST_F(FirstSteps, TheReadmesFirstEditPutsEachEffectWhereItSays) {
    StartWithClip("first.avi");
    test::Ffmpeg(kClip + std::string("second.avi"));
    editor.AddFile(Scratch("second.avi"));
    editor.AddFile(editor.Folder() + "TRANS\\wipe.tra", IDM_ADD_TRANSITIONS);
    for (const char* effect : {"titles.vfx", "fadeblack.vfx"})
        editor.AddFile(editor.Folder() + "EFFECTS\\" + effect, IDM_ADD_EFFECTS);
    // Rows and frames of the items from the top, by their windows.
    const auto layout = [&] {
        std::vector<std::array<int, 3>> items;
        for (const HWND item : editor.FindAll("MediaWnd", video)) {
            const RECT rect = win::RectInParent(item);
            items.push_back({rect.top / test::kRowPitch, rect.left / test::kPixelsPerFrame,
                             (rect.right + 1) / test::kPixelsPerFrame});
        }
        std::ranges::sort(items);
        return items;
    };
    using Layout = std::vector<std::array<int, 3>>;

    // The split bar lowered, so that the video section shows the five rows that the edit fills.
    const HWND bar = editor.Find("AVSplitGrab", editor.Composition());
    editor.Drag(bar, Editor::Middle(bar), bar, {Editor::Middle(bar).x, 3 * test::kRowPitch});
    editor.WaitUntil("five rows in view",
                     [&] { return win::ClientRect(video).bottom >= 5 * test::kRowPitch; });

    Drop("first", video, 0, 0);
    Drop("second", video, 70, 2);
    Drop("Wipe", video, 75, 1);
    Drop("From black", video, 5, 1);
    editor.WaitUntil("the wipe and the second clip a row down", [&] {
        return layout() == Layout{{0, 0, 100}, {1, 0, 100}, {2, 70, 100}, {3, 70, 170}};
    });
    Drop("Titles", video, 0, 2);
    editor.WaitUntil("the titles on the third row", [&] {
        return layout() == Layout{{0, 0, 100}, {1, 0, 100}, {2, 0, 100}, {3, 70, 100}, {4, 70, 170}};
    });
    editor.SaveScreenshot("first_edit_titles", editor.Composition());

    editor.DoubleClick(video, test::At(50, 2));
    const HWND text = editor.Find("Edit", editor.Find("TEXTEDIT"));
    editor.Type("Film");
    // The last key may still wait in the editor's input when the test's own marker message is answered.
    editor.WaitUntil("the typed title", [&] { return Editor::Text(text) == "Film"; });
}

// The title's last letter that shows is followed by the dots of an ellipsis, not by half a letter.
TEST_F(FirstSteps, ABinNameTooLongForItsCellEndsInAnEllipsis) {
    StartWithClip("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM.avi");
    const HWND title = editor.FindAll("ItemTitle").at(1);
    editor.SaveScreenshot("bin_names", GetAncestor(title, GA_ROOT));
    const test::Picture shown = editor.Capture(title);
    const uint8_t* const background = shown.At(0, shown.height - 1);
    const auto isText = [&](int x, int y) {
        const uint8_t* pixel = shown.At(x, y);
        return std::abs(pixel[0] - background[0]) + std::abs(pixel[1] - background[1]) +
                   std::abs(pixel[2] - background[2]) >
               120;
    };
    int top = shown.height, bottom = -1, right = -1;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (!isText(x, y)) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            right = std::max(right, x);
        }
    }
    ASSERT_GT(bottom - top, 4) << "no text in the cell";
    for (int y = top; y < bottom - (bottom - top) / 3; ++y)
        EXPECT_FALSE(isText(right, y)) << "the letters run to the cell's end, at row " << y;
}

// The settings that the sample is installed with: the first start asks for the devices, and Add Media looks
// in the sample's folder.
TEST_F(FirstSteps, TheSampleStartsWithTheDevicesAndAddsMediaFromItsFolder) {
    const std::string folder = "C:\\Sample\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const media::ScopeExit removeFolder([&] {
        editor.Kill();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    for (const char* name : {"Sunset.avi", "Night.avi", "Extra.avi"}) {
        test::Ffmpeg("-f lavfi -i testsrc2=s=720x480:r=30000/1001 -t 5 -c:v mjpeg -pix_fmt yuvj422p " +
                     std::string(name));
        ASSERT_TRUE(MoveFileA(Scratch(name).c_str(), (folder + name).c_str()));
    }
    test::Ffmpeg("-f lavfi -i sine=r=48000 -t 8 -ac 2 Music.wav");
    ASSERT_TRUE(MoveFileA(Scratch("Music.wav").c_str(), (folder + "Music.wav").c_str()));
    ASSERT_TRUE(CopyFileA(test::InSourceTree("docs\\sample\\Sample.vxx").c_str(),
                          (folder + "Sample.vxx").c_str(), FALSE));
    const std::string settings = test::InSourceTree("docs\\sample\\settings.ini");
    for (const std::string& copy : {editor.Folder() + "corvel.ini", editor.SettingsPath()})
        ASSERT_TRUE(CopyFileA(settings.c_str(), copy.c_str(), FALSE));

    editor.Launch();
    editor.Composition();
    editor.SaveScreenshot("sample_first_start");
    Enter("Editing devices");
    editor.WaitUntil("the sample", [&] { return Editor::Text(editor.Main()).ends_with("Sample.vxx"); });
    FileMenu(test::kAddEntry, VK_RIGHT);
    ChooseEntry(test::kMedia);
    const HWND dialog = editor.WaitForDialog("Add");
    editor.SaveScreenshot("sample_add_media");
    EXPECT_EQ(Editor::Text(dialog, cmb2), "Sample");
    editor.Type("Extra.avi");
    Accept(dialog);
    BinItem("Extra");
    editor.SaveScreenshot("sample_added");
}

// Exporting changes the project only when the exported files join the bin, as the preference has it.
class ExportThenOpen : public FirstSteps, public testing::WithParamInterface<bool> {};

TEST_P(ExportThenOpen, AsksToSaveOnlyForTheExportedFilesInTheBin) {
    const bool addToBin = GetParam();
    editor.WriteSetting("COMPOSITION", "AddRenderBack_to_LIB", addToBin ? "1" : "0");
    StartWithClip();
    Drop("clip", video, 0, 0);
    editor.Key('S', {VK_CONTROL});
    Enter("Save project", Scratch("film.vxx"));

    FileMenu(test::kExportEntry);
    const HWND dialog = editor.WaitForDialog("Export");
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch("film.avi"));
    Fill(dialog, IDC_EXPORT_AUDIO_NAME, Scratch("film.wav"));
    editor.Key(VK_RETURN);
    HWND box = nullptr;
    editor.WaitUntil("the export's outcome",
                     [&] { return Editor::IsMessageBox(box = editor.FrontDialog()); });
    editor.SaveScreenshot(addToBin ? "exported_into_bin" : "exported");
    EXPECT_TRUE(ShowsInformationSign(box)) << "a success carries a warning sign";
    editor.AnswerMessage("Rendering completed");

    FileMenu(test::kOpenEntry);
    if (addToBin) editor.AnswerMessage("Save changes to project?", IDNO);
    editor.Close(editor.WaitForDialog("Open project"));
}

INSTANTIATE_TEST_SUITE_P(Bin, ExportThenOpen, testing::Bool());

}  // namespace
