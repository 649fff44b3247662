// The editor on a computer whose sound output does not open: said once, and the pictures go on.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/composition/resource.h"
#include "editor/resources/commands.h"
#include "libs/win/module.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/frame_numbers.h"

namespace {

using test::Editor;

constexpr char kChild[] = "CORVEL_TEST_NO_SOUND";

// Runs again in a child process, and so its editor, with no sound server to talk to. Choosing a clip,
// dropping it, playing, scrubbing with a click on the ruler and a second drop each ask for the sound output.
TEST(NoSound, TheEditorSaysOnceThatSoundIsOffAndPlaysThePictures) {
    if (GetEnvironmentVariableA(kChild, nullptr, 0) == 0) {
        test::Shell(std::string(kChild) + "=1 PULSE_SERVER=unix:/nowhere \"$WINELOADER\" '" +
                    win::ModulePath() + "' --gtest_filter=NoSound.*");
        return;
    }
    test::Ffmpeg(test::FrameNumberedSource(192, 128, 30) + " -f lavfi -i sine=f=440:r=48000 -t 4 -ac 2 " +
                 "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le clip.avi");
    Editor editor;
    // The project takes the clip's size, so that the monitor shows its frame numbers whole.
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Width", "192");
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Height", "128");
    editor.Start();
    editor.AddFile(test::Scratch("clip.avi"));

    const HWND picture = editor.FindAll("ItemPicture").at(1);  // its sound comes first
    // Choosing the clip shows it in the source monitor, with its sound.
    editor.Click(picture);
    editor.AnswerMessage("No sound can be played");
    editor.Drag(picture, Editor::Middle(picture), editor.Find("MediaMain"), {0, 10});
    editor.Find("MediaWnd");

    const auto playing = [&] {
        return Editor::Text(editor.Control(editor.Composition(), IDM_PLAY)) == "Stop";
    };
    editor.Command(IDM_PLAY_PROJECT);
    editor.WaitUntil("playing", playing);
    const HWND monitor = FindWindowA("Preview", "Playback");
    ASSERT_TRUE(monitor);
    std::vector<int> seen;
    editor.WaitUntil("the end", [&] {
        seen.push_back(test::FrameNumberIn(editor.Capture(monitor)));
        return !playing();
    });
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::erase(seen, test::kNoFrameNumber);
    // How many pictures a capture sees depends on how busy the machine is; that they move on, over half of
    // the clip, does not.
    EXPECT_TRUE(std::ranges::is_sorted(seen)) << testing::PrintToString(seen);
    EXPECT_GE(seen.size(), 3u) << testing::PrintToString(seen);
    EXPECT_GE(seen.empty() ? 0 : seen.back() - seen.front(), 60) << testing::PrintToString(seen);

    // Each of these meets a message box, and fails the test, if one is shown.
    const HWND ruler = editor.Find("TimeLineWnd");
    editor.Click(ruler, {60, 8});
    editor.Drag(picture, Editor::Middle(picture), editor.Find("MediaMain"), {300, 10});
    editor.Command(IDM_PLAY_PROJECT);
    editor.WaitUntil("playing", playing);
    editor.Command(IDM_PLAY_PROJECT);
    editor.Sync();
    EXPECT_FALSE(Editor::IsMessageBox(editor.FrontDialog()));
}

}  // namespace
