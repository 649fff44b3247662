// The Export and Render All commands of the real program: the whole of an edited clip, what an export leaves
// behind, and what they do where they cannot be carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

// A clip of 94 frames at the project's 29.97 frames a second, cut in two on the timeline and played, then
// exported in the writers that a new project starts with, all with real mouse and keys.
class ExportAll : public testing::Test, protected test::EditorSteps {
protected:
    static constexpr int kFrames = 94;
    static constexpr double kSeconds = kFrames * 1001 / 30000.0;

    ExportAll() : EditorSteps(editor) {
        test::Ffmpeg(media::Format(
            "-f lavfi -i testsrc=s=320x240:r=30000/1001 -f lavfi -t %.4f -i sine=r=44100 -frames:v %d "
            "-ac 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le clip.avi",
            kSeconds, kFrames));
    }

    void CutAndPlay() {
        editor.AddFile(test::Scratch("clip.avi"));
        const HWND video = editor.Find("MediaMain");
        editor.Click(video, test::At(200, 0));
        editor.Key('5', {VK_CONTROL});
        Drop("clip", video, 0, 0);
        editor.Key('R', {VK_CONTROL});
        editor.Click(video, test::At(30, 0));
        editor.WaitUntil("the clip in two", [&] { return editor.FindAll("MediaWnd", video).size() == 2; });
        editor.Click(video, test::At(200, 0));

        const HWND play = editor.Control(editor.Composition(), IDM_PLAY);
        editor.Key(VK_HOME);
        editor.Key(VK_SPACE);
        editor.WaitUntil("playback to start", [&] { return Editor::Text(play) == "Stop"; });
        editor.WaitUntil("playback to end", [&] { return Editor::Text(play) == "Play"; });
    }

    void Export() {
        FileMenu(test::kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        Fill(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch("film.avi"));
        Fill(dialog, IDC_EXPORT_AUDIO_NAME, test::Scratch("film.wav"));
        editor.Key(VK_RETURN);
        editor.AnswerMessage("Rendering completed");
    }

    // The end of the clip under this frame, as the item floater shows it: its latest time.
    int EndOfItemAt(int frame) {
        editor.Click(editor.Find("MediaMain"), test::At(frame, 0));
        int end = 0;
        editor.WaitUntil("the item in the floater", [&] {
            for (const HWND window : editor.TopLevelWindows()) {
                if (!Editor::Text(window).starts_with("Item info - ")) continue;
                for (const HWND field : Editor::Descendants(window)) {
                    int seconds = 0, frames = 0;
                    if (std::sscanf(Editor::Text(field).c_str(), "0:00:%d.%d", &seconds, &frames) == 2)
                        end = std::max(end, 30 * seconds + frames);
                }
            }
            return end > 0;
        });
        return end;
    }

    // The frame that the Goto dialog offers: the position.
    int Position() {
        editor.Command(IDM_GOTO);
        const HWND dialog = editor.WaitForDialog("Goto");
        const std::string text = Editor::Text(dialog, IDC_GOTO_POSITION);
        editor.Close(dialog);
        int seconds = 0, frames = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "0:00:%d.%d", &seconds, &frames), 2) << text;
        return 30 * seconds + frames;
    }

    using Editor = test::Editor;
    Editor editor;
};

TEST_F(ExportAll, WritesEveryFrameOfTheCompositionAndEachOneDecodes) {
    editor.Start();
    CutAndPlay();
    const int frames = EndOfItemAt(60);  // the drop may have left out the clip's first frames
    ASSERT_GT(frames, 80);
    Export();

    const double seconds = frames * 1001 / 30000.0;
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                          "stream=codec_name,nb_read_frames -of csv=p=0 film.avi"),
              media::Format("mjpeg,%d\n", frames));
    EXPECT_NEAR(std::stod(test::Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 film.avi")),
                seconds, 0.01);
    EXPECT_EQ(test::Shell("ffmpeg -v error -i film.avi -f null - 2>&1"), "") << "frames that do not decode";
    EXPECT_NEAR(std::stod(test::Shell("soxi -D film.wav")), seconds, 0.01);

    const media::Bytes exported = test::ReadBytes("film.avi");
    editor.Key('S', {VK_CONTROL});
    Enter("Save project", test::Scratch("film.vxx"));
    EXPECT_TRUE(test::ReadBytes("film.avi") == exported) << "saving the project touched the export";
    // Asked last: once the Goto dialog has closed, the activation may still be on its way back to the
    // editor's windows when the next key is typed.
    EXPECT_EQ(Position(), frames - 1) << "the position is not at the last frame written";
    EXPECT_EQ(editor.Exit(), 0u);
}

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

// Starts the editor with the studio's writer beside it and no playback devices, and exports the selection
// (at first the first second) through that writer, without sound, under the name.
void ExportThroughStudio(test::Editor& editor, const std::string& name) {
    test::WriteBytes(editor.Folder() + "studio_devices.vxf",
                     test::ReadBytes(test::Fake("studio_devices.vxf")));
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "NONE");
    editor.WriteSetting("COMPOSITION", "AudioPlaylistDeviceID", "NONE");
    editor.Start();

    editor.Command(IDM_EXPORT_SELECTION);
    const HWND dialog = editor.WaitForDialog();
    editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Studio");
    editor.Check(dialog, IDC_EXPORT_AUDIO, false);
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, name);
    editor.Close(dialog, IDOK);
}

TEST(ExportCommand, SaysWhenAFileWasNotCompleted) {
    test::Editor editor;
    ExportThroughStudio(editor, "broken");
    EXPECT_NE(editor.AnswerMessage("Did NOT complete").find("broken"), std::string::npos);

    ExpectNothingToExport(editor, [&](HWND dialog) {
        editor.Check(dialog, IDC_EXPORT_VIDEO, false);
        editor.Check(dialog, IDC_EXPORT_AUDIO, false);
    });
}

// A written file that no reader opens stays in the bin as what was written: a picture alone, without sound.
TEST(ExportCommand, AnExportThatDoesNotOpenIsAnItemOfWhatWasWrittenAlone) {
    test::Editor editor;
    ExportThroughStudio(editor, test::Scratch("unread"));
    editor.AnswerMessage("Rendering completed");
    editor.AnswerMessage("Unable to open this file");
    editor.Sync();
    const auto titles = editor.FindAll("ItemTitle");
    EXPECT_EQ(
        std::ranges::count_if(
            titles, [](HWND item) { return media::StartsWithNoCase(test::Editor::Text(item), "unread"); }),
        1);
}

// A file at another rate than the project's is written in its own frames; the position, drawn at each of
// them, ends at the project's frame of the last one (the composition's last frame), not at a frame of the
// file counted in the project's, nor wherever it was last drawn while the writing went on.
TEST(ExportCommand, LeavesThePositionAtTheProjectsFrameOfTheLastWritten) {
    test::Editor editor;
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.WriteSetting("COMPOSITION", "VideoInSMPTE", "0");
    for (const char* writer : {"SOFTWARE_MJPEG_WRITER", "SOFTWARE_YUY2_WRITER"}) {
        editor.WriteSetting(writer, "Width", "64");
        editor.WriteSetting(writer, "Height", "48");
    }
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Rate", "25000000");
    editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "30000000");
    editor.Start();
    test::Ffmpeg("-f lavfi -i testsrc=s=64x48:r=25 -t 3 -c:v rawvideo -pix_fmt bgr24 clip.avi");
    editor.AddFile(test::Scratch("clip.avi"));
    const HWND picture = editor.FindAll("ItemPicture").at(0);
    editor.Drag(picture, test::Editor::Middle(picture), editor.Find("MediaMain"), {0, 10});
    editor.Find("MediaWnd");

    editor.Command(IDM_EXPORT_ALL);
    const HWND dialog = editor.WaitForDialog("Export");
    editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Uncompressed");
    editor.Check(dialog, IDC_EXPORT_AUDIO, false);
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch("out.avi"));
    editor.Press(dialog, IDOK);
    editor.AnswerMessage("Rendering completed");
    EXPECT_EQ(test::Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate "
                          "-of csv=p=0 out.avi"),
              "30000/1001,90\n");

    editor.Command(IDM_GOTO);
    const HWND position = editor.WaitForDialog("Goto");
    EXPECT_EQ(test::Editor::Text(position, IDC_GOTO_POSITION), "74");  // 2.970 s at 25 frames a second
    editor.Close(position);
    EXPECT_EQ(editor.Exit(), 0u);
}

class ExportInto : public testing::Test, protected test::EditorSteps {
protected:
    ExportInto() : EditorSteps(editor) {}

    // The editor with a clip on the time line, and its Export dialog open with sound off.
    HWND OpenExportOfAClip() {
        editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
        editor.Start();
        test::Ffmpeg("-f lavfi -i testsrc=s=64x48:r=30 -t 1 -c:v rawvideo -pix_fmt bgr24 clip.avi");
        Add(test::kMedia, test::Scratch("clip.avi"));
        Drop("clip", editor.Find("MediaMain"), 0, 0);
        FileMenu(test::kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        if (SendMessageA(editor.Control(dialog, IDC_EXPORT_AUDIO), BM_GETCHECK, 0, 0) == BST_CHECKED)
            editor.Click(editor.Control(dialog, IDC_EXPORT_AUDIO));
        return dialog;
    }

    test::Editor editor;
};

// An export into a folder that does not exist says so, naming the folder, and writes nothing; the dialog
// stays open with the typed name, for the user to mend it.
TEST_F(ExportInto, AFolderThatIsMissingIsNamed) {
    const HWND dialog = OpenExportOfAClip();
    const std::string folder = test::Scratch("gone");
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, folder + "\\film.avi");
    editor.Key(VK_RETURN);
    editor.WaitUntil("the message", [&] { return editor.FrontDialog() != nullptr; });
    editor.SaveScreenshot("export_folder_missing", editor.FrontDialog());
    const std::string shown = editor.AnswerMessage("does not exist");
    EXPECT_NE(shown.find(folder), std::string::npos) << shown;
    ASSERT_TRUE(IsWindowVisible(dialog)) << "the export dialog closed";
    EXPECT_EQ(test::Editor::Text(dialog, IDC_EXPORT_VIDEO_NAME), folder + "\\film.avi");
    editor.Close(dialog);
    EXPECT_FALSE(win::FolderExists(folder));
    EXPECT_EQ(editor.Exit(), 0u);
}

struct WriteOverCase {
    const char* writer;  // the beginning of its name in the list
    const char* name;
};

class DeclinedWriteOver : public ExportInto, public testing::WithParamInterface<WriteOverCase> {};

// No to writing over an existing file ends the export as the user chose: no failure is reported, and the
// file is as it was.
TEST_P(DeclinedWriteOver, EndsTheExportWithoutAFailure) {
    const std::string kept = "the user's own file";
    const std::string path = test::Scratch(GetParam().name);
    test::WriteBytes(path, media::Bytes(kept.begin(), kept.end()));

    const HWND dialog = OpenExportOfAClip();
    editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, GetParam().writer);
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, path);
    editor.Key(VK_RETURN);
    editor.AnswerMessage("write over", IDNO);
    editor.Sync();
    if (const HWND front = editor.FrontDialog()) {
        editor.SaveScreenshot("declined_write_over", front);
        ADD_FAILURE() << "after No: " << test::Editor::MessageText(front);
        editor.Close(front);
    }
    EXPECT_EQ(test::ReadBytes(path), media::Bytes(kept.begin(), kept.end()));
    EXPECT_EQ(editor.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Writers, DeclinedWriteOver,
                         testing::Values(WriteOverCase{"Uncompressed", "taken.avi"},
                                         WriteOverCase{"ZARN", "taken.mov"}),
                         [](const testing::TestParamInfo<WriteOverCase>& info) {
                             return std::string(info.param.writer);
                         });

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
