// The project commands in the real editor.
#include <gtest/gtest.h>

#include "libs/win/file.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using test::Scratch;

// Drives a running editor through its windows, menus and dialogs. The editor works in its own
// process, so a test waits for a visible result, such as a title or a number of clips, before it
// goes on.
class ProjectCommandsTest : public testing::Test {
protected:
    // A clip with pictures and sound on the time line.
    void StartWithClip() {
        // Makes four seconds of moving pictures with a tone, uncompressed, so that no codec is
        // needed to open the file.
        test::Ffmpeg(
            "-f lavfi -i testsrc2=s=160x120:r=30:d=4 -f lavfi -i sine=d=4 -c:v rawvideo -pix_fmt bgr24 "
            "-c:a pcm_s16le clip.avi");
        editor.Start();
        editor.AddFile(Scratch("clip.avi"));
        const HWND picture = editor.FindAll("ItemPicture").at(1);  // its sound comes first
        editor.Drag(picture, editor.Middle(picture), editor.Find("MediaMain"), {4, 10});
        WaitForClips(1);
    }

    // Counts the MediaWnd windows on the composition, where a clip dropped with its sound makes
    // one.
    void WaitForClips(size_t count) {
        editor.WaitUntil("the clips",
                         [&] { return editor.FindAll("MediaWnd", editor.Composition()).size() == count; });
    }

    // With present set to false it waits until the part has gone from the title.
    void WaitForTitle(const std::string& part, bool present = true) {
        editor.WaitUntil("the title", [&] {
            return (editor.Text(editor.Main()).find(part) != std::string::npos) == present;
        });
    }

    void Choose(UINT command, const std::string& name) {
        editor.Command(command);
        editor.ChooseFile(Scratch(name));
    }

    // Once a dialog is gone, the window manager may leave the keyboard with no window at all.
    void GiveKeyboardToEditor() {
        // Wine keeps the X11 window of a top-level window in this property, and xdotool can only
        // address windows by that number.
        const std::string id = std::to_string(
            reinterpret_cast<uintptr_t>(GetPropA(GetForegroundWindow(), "__wine_x11_whole_window")));
        editor.WaitUntil("the editor to have the keyboard", [&] {
            // The failing command is tolerated by "|| true": its output then differs from the
            // number, and the wait tries again.
            return test::Shell("xdotool windowactivate " + id + " getwindowfocus -f || true") == id + '\n';
        });
        editor.Sync();
    }

    // The name is given without an extension, and the title shows that the editor adds .vxx.
    void SaveAsFilm() {
        Choose(IDM_SAVE_PROJECT, "film");
        WaitForTitle("film.vxx");
    }

    test::Editor editor;
};

TEST_F(ProjectCommandsTest, ASavedProjectOpensAtTheNextStartAndMerges) {
    StartWithClip();
    SaveAsFilm();
    editor.Command(IDM_EXIT);
    // Leaving right after a save must ask nothing, or the editor would still be running.
    EXPECT_EQ(editor.WaitForExit(), 0u);

    editor.Start();
    editor.Command(IDM_RECENT_FIRST);
    WaitForTitle("film.vxx");
    WaitForClips(1);
    // Opening a project leaves no step to undo, so the clip stays.
    editor.Command(IDM_UNDO_LAST);
    WaitForClips(1);
    editor.SaveScreenshot("project_opened");

    Choose(IDM_MERGE_PROJECT, "film.vxx");
    // Merged clips are held in a PasteWnd until they are placed, and Return does that from the
    // keyboard.
    editor.Find("PasteWnd");
    GiveKeyboardToEditor();
    editor.Key(VK_RETURN);
    WaitForClips(2);
    editor.SaveScreenshot("project_merged");
}

// With the devices of a first start, whose monitor keeps whatever was last drawn into it.
TEST_F(ProjectCommandsTest, AProjectOpensWithThePictureAtTheCursor) {
    // The clip is red from end to end, so the check does not depend on the exact frame at the
    // cursor.
    test::Ffmpeg("-f lavfi -i color=red:s=160x120:r=30 -t 3 -c:v rawvideo -pix_fmt bgr24 red.avi");
    editor.Start();
    editor.AddFile(Scratch("red.avi"));
    const HWND picture = editor.FindAll("ItemPicture").at(0);
    editor.Drag(picture, editor.Middle(picture), editor.Find("MediaMain"), {4, 10});
    WaitForClips(1);
    SaveAsFilm();
    EXPECT_EQ(editor.Exit(), 0u);

    // The setting is written while the editor is not running, so that the next start reads it.
    editor.WriteSetting("COMPOSITION", "LoadLastProject", "1");
    editor.Start();
    WaitForTitle("film.vxx");
    editor.WaitForPlaybackColour(255, 0, 0, 6);
}

TEST_F(ProjectCommandsTest, NoFailureOrSlipCostsTheSavedFile) {
    StartWithClip();
    SaveAsFilm();
    const media::Bytes saved = test::ReadBytes(Scratch("film.vxx"));

    // Both names lead to the existing film.vxx, so each must bring the question, and No must leave
    // the file alone.
    for (const char* name : {"film.avi", "film"}) {
        Choose(IDM_SAVE_VERSION, name);
        editor.AnswerMessage("write over the existing file", IDNO);
    }

    editor.AddFile(editor.Folder() + "EFFECTS\\fadeblack.vfx", IDM_ADD_EFFECTS);
    // A folder that has the name of the temporary file keeps the editor from creating that file,
    // so the save fails before the old project is touched.
    CreateDirectoryA("film.vxx.~new", nullptr);
    editor.Command(IDM_SAVE_PROJECT);
    editor.AnswerMessage("Error writing to file");
    RemoveDirectoryA("film.vxx.~new");

    test::WriteBytes(Scratch("cut.vxx"), std::span(saved).first(saved.size() / 2));
    editor.Command(IDM_OPEN_PROJECT);
    editor.AnswerMessage("Save changes to project?", IDNO);  // still modified
    editor.ChooseFile(Scratch("cut.vxx"));
    editor.AnswerMessage("Trouble opening or reading file");
    // After a failed opening the project no longer goes by the old name. Save therefore asks for
    // one, instead of writing an empty project over film.vxx.
    WaitForTitle("film.vxx", false);
    editor.Command(IDM_SAVE_PROJECT);
    editor.Close(editor.WaitForDialog("Save project"));
    EXPECT_EQ(test::ReadBytes(Scratch("film.vxx")), saved);

    // The extension is the file name's, not a folder's.
    CreateDirectoryA("v1.2", nullptr);
    // The folder's dot comes before the last separator. Taken for the start of an extension, it
    // would keep .vxx from being added.
    Choose(IDM_SAVE_VERSION, "v1.2\\film");
    WaitForTitle("v1.2\\film.vxx");
}

TEST_F(ProjectCommandsTest, AnAutosaveIsOfferedAfterACrashAndStaysUnsaved) {
    StartWithClip();
    // Posting the timer message starts the autosave at once, without waiting for its interval.
    PostMessageA(editor.Main(), WM_TIMER, IDT_AUTOSAVE, 0);
    editor.WaitUntil("the autosave", [&] { return win::FileExists(editor.Folder() + "corvel_c.dat"); });
    // A killed editor cannot tidy up, so corvel_c.dat stays behind, and the next start takes it as
    // the sign of a crash.
    editor.Kill();

    editor.Launch();
    editor.Composition();
    editor.Close(editor.WaitForDialog(), IDOK);
    editor.AnswerMessage("exited abnormally", IDYES);
    WaitForClips(1);
    editor.Command(IDM_EXIT);
    // The rescued project has no file of its own yet, so leaving asks for one, and after a normal
    // exit the autosave is gone.
    editor.AnswerMessage("Save changes to project?", IDYES);
    editor.ChooseFile(Scratch("rescued"));
    EXPECT_EQ(editor.WaitForExit(), 0u);
    EXPECT_TRUE(win::FileExists(Scratch("rescued.vxx")));
    EXPECT_FALSE(win::FileExists(editor.Folder() + "corvel_c.dat"));
}

TEST_F(ProjectCommandsTest, StartUpReopensTheLastProjectOrAsksForOne) {
    StartWithClip();
    SaveAsFilm();
    EXPECT_EQ(editor.Exit(), 0u);

    // Declining the autosave opens the last project instead.
    test::WriteBytes(editor.Folder() + "corvel_c.dat", test::ReadBytes(Scratch("film.vxx")));
    editor.WriteSetting("COMPOSITION", "LoadLastProject", "1");
    editor.Launch();
    editor.Composition();
    editor.Close(editor.WaitForDialog(), IDOK);
    editor.AnswerMessage("exited abnormally", IDNO);
    WaitForTitle("film.vxx");
    WaitForClips(1);
    EXPECT_EQ(editor.Exit(), 0u);

    editor.WriteSetting("COMPOSITION", "LoadLastProject", "0");
    editor.Start();
    // With the setting off, starting asks for a project, and closing that dialog leaves an empty
    // composition.
    editor.Close(editor.WaitForDialog("Open project"));
    WaitForClips(0);
}

TEST_F(ProjectCommandsTest, NewGivesAnEmptyProjectOfThatName) {
    StartWithClip();
    SaveAsFilm();
    editor.Command(IDM_NEW_PROJECT);
    editor.Close(editor.WaitForDialog("New project"), IDCANCEL);
    // Lets the editor finish its work first, so that a further dialog would be open by now.
    editor.Sync();
    EXPECT_EQ(editor.FrontDialog(), nullptr) << "Cancel asks for nothing more";
    WaitForClips(1);

    editor.Command(IDM_NEW_PROJECT);
    const HWND dialog = editor.WaitForDialog();
    // The identifier is taken from the edit field that is found in the dialog, since it depends on
    // the kind of file dialog shown.
    editor.SetText(dialog, GetDlgCtrlID(editor.Find("Edit", dialog)), "Tour");
    editor.Close(dialog, IDOK);
    editor.Close(editor.WaitForDialog(), IDOK);
    WaitForClips(0);
    EXPECT_EQ(editor.Text(editor.Main()), "Corvel - Tour");

    // The second save must propose the next number, because the first has put v000 on the disk.
    for (const char* proposed : {"Tour_v000.vxx", "Tour_v001.vxx"}) {
        editor.Command(IDM_SAVE_VERSION);
        editor.Close(editor.WaitForDialog("Save project"), IDOK);
        WaitForTitle(proposed);
    }
}

}  // namespace
