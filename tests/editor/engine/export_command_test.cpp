// The Export and Render All commands of the real program, where they cannot be carried out.
#include <gtest/gtest.h>

#include <functional>

#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

// With the Export dialog so chosen, OK says that there is nothing to export; the dialog stays, and nothing is
// written.
void ExpectNothingToExport(test::Editor& editor, const std::function<void(HWND dialog)>& choose) {
    editor.Command(IDM_EXPORT_SELECTION);
    const HWND dialog = editor.WaitForDialog();
    choose(dialog);
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, "nothing");
    editor.Press(dialog, IDOK);
    editor.AnswerMessage("There is nothing to export");
    EXPECT_TRUE(IsWindow(dialog));
    editor.Close(dialog, IDCANCEL);
    EXPECT_FALSE(win::FileExists(test::Scratch("nothing.avi")));
    EXPECT_EQ(editor.FrontDialog(), nullptr);
}

TEST(ExportCommand, SaysWhenAFileWasNotCompleted) {
    test::Editor editor;
    test::WriteBytes(editor.Folder() + "studio_devices.vxf",
                     test::ReadBytes(test::Fake("studio_devices.vxf")));
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "NONE");
    editor.WriteSetting("COMPOSITION", "AudioPlaylistDeviceID", "NONE");
    editor.Start();

    // The selection starts out as the first second.
    editor.Command(IDM_EXPORT_SELECTION);
    const HWND dialog = editor.WaitForDialog();
    editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Studio");
    editor.Check(dialog, IDC_EXPORT_AUDIO, false);
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, "broken");
    editor.Close(dialog, IDOK);
    EXPECT_NE(editor.AnswerMessage("Did NOT complete").find("broken"), std::string::npos);

    ExpectNothingToExport(editor, [&](HWND dialog) {
        editor.Check(dialog, IDC_EXPORT_VIDEO, false);
        editor.Check(dialog, IDC_EXPORT_AUDIO, false);
    });
}

// A project whose video and audio tracks are both off has nothing to export either.
TEST(ExportCommand, SaysThatAProjectWithoutTracksHasNothingToExport) {
    test::Editor editor;
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.WriteSetting("OUTPUT_SETTINGS", "HasVideo", "0");
    editor.WriteSetting("OUTPUT_SETTINGS", "HasAudio", "0");
    editor.Start();
    ExpectNothingToExport(editor, [](HWND) {});
}

// With final files left closed, and no thumbnail, a clip cannot be rendered; the user learns which file it
// needs, and nothing of a writer.
TEST(RenderAllCommand, NamesTheClipWhoseFileIsClosed) {
    test::Editor editor;
    editor.Start();
    test::Ffmpeg(
        "-f lavfi -i testsrc=s=160x120:r=30 -f lavfi -i sine=r=48000 -t 2 -ac 2 -c:v rawvideo "
        "-pix_fmt bgr24 -c:a pcm_s16le clip.avi");
    editor.AddFile(test::Scratch("clip.avi"));
    const HWND picture = editor.FindAll("ItemPicture").at(1);  // its sound comes first
    editor.Drag(picture, test::Editor::Middle(picture), editor.Find("MediaMain"), {4, 10});
    editor.Find("MediaWnd");

    editor.Command(IDM_OPEN_FINAL_FILES);
    editor.Command(IDM_RENDER_ALL);
    for (const char* medium : {"pictures", "sound"}) {
        SCOPED_TRACE(medium);
        const std::string shown = editor.AnswerMessage("Trouble opening or reading file.");
        EXPECT_NE(shown.find(test::Scratch("clip.avi")), std::string::npos) << shown;
    }
    EXPECT_EQ(editor.FrontDialog(), nullptr);

    editor.Command(IDM_OPEN_FINAL_FILES);
    editor.Command(IDM_RENDER_ALL);
    EXPECT_EQ(editor.FrontDialog(), nullptr);
    EXPECT_EQ(editor.Exit(), 0u);
}

}  // namespace
