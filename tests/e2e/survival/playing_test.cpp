// Playback goes on while windows open and close around it.
#include "libs/win/window.h"
#include "tests/e2e/survival/fixture.h"

namespace {

using test::Scratch;

constexpr int kDialogsOpened = 150;

class PlayingTest : public SurvivalFixture {};

// Each dialog is a new top-level window, made while the monitor is drawing frames on its own thread.
TEST_F(PlayingTest, DialogsOpenAndCloseDuringPlay) {
    test::Ffmpeg("-f lavfi -i testsrc=s=160x120:r=25 -t 40 -c:v rawvideo -pix_fmt bgr24 long.avi");
    editor.Start();
    editor.AddFile(Scratch("long.avi"));
    editor.Drag(editor.FindAll("ItemPicture").at(0), {12, 12}, editor.Find("MediaMain"), {4, 10});
    editor.Find("MediaWnd");
    editor.Command(IDM_PLAY);
    for (int opened = 0; opened < kDialogsOpened; ++opened) {
        editor.Command(IDM_TIMELINE_PREFERENCES);
        editor.Close(editor.WaitForDialog());
    }
    editor.Command(IDM_PLAY);
    EXPECT_EQ(editor.Exit(), 0u);
}

}  // namespace
