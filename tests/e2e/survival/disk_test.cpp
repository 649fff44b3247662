// What is left on the disk when the editor dies or the disk fills up.
#include <random>

#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/win/file.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "tests/e2e/survival/fixture.h"

namespace {

using test::Scratch;

class DiskTest : public SurvivalFixture {
protected:
    // From now on, the editor's writes fail beyond that many bytes of any file.
    static void LimitFileSize(const std::string& bytes) {
        // An editor under another WINEPREFIX keeps its limits; environ separates its entries with
        // NUL, hence grep's -z. The colon after the number sets the soft limit alone, which
        // "unlimited" can raise again. The editor must be running already.
        test::Shell(
            "for id in $(pgrep -x corvel.exe); do "
            "if grep -qzxF \"WINEPREFIX=$WINEPREFIX\" /proc/$id/environ; then prlimit --pid $id --fsize=" +
            bytes + ":; fi; done");
    }

    void StartWithClip() {
        editor.Start();
        editor.AddFile(Scratch("movie.avi"));
        editor.Drag(editor.FindAll("ItemPicture").at(1), {12, 12}, editor.Find("MediaMain"), {4, 10});
        editor.Find("MediaWnd");
    }

    void Export(const std::string& name) {
        editor.Command(IDM_EXPORT_ALL);
        const HWND dialog = editor.WaitForDialog();
        editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, Scratch(name + ".avi"));
        editor.SetText(dialog, IDC_EXPORT_AUDIO_NAME, Scratch(name + ".wav"));
        editor.Press(dialog, IDOK);
    }
};

// The second export runs in the same editor, which must still be able to render after the failure.
TEST_F(DiskTest, AFullDiskFailsTheExport) {
    StartWithClip();
    LimitFileSize("200000");
    Export("cut");
    editor.AnswerMessage("Did NOT complete");

    LimitFileSize("unlimited");
    Export("whole");
    editor.AnswerMessage("Rendering completed");
}

// The marker makes the project in memory differ from the file. The failed save must leave the
// file's bytes alone, and the save on exit must change them: the edit outlived the failure.
TEST_F(DiskTest, AFullDiskFailsTheSaveAndKeepsBothProjects) {
    const std::string path = Scratch("film.vxx");
    StartWithClip();
    SaveAs(path);
    const media::Bytes saved = test::ReadBytes(path);
    editor.Command(IDM_ADD_MARKER);
    LimitFileSize("100");
    editor.Command(IDM_SAVE_PROJECT);
    editor.AnswerMessage("disk is not full");
    EXPECT_EQ(test::ReadBytes(path), saved);

    LimitFileSize("unlimited");
    editor.Command(IDM_EXIT);
    editor.AnswerMessage("Save changes", IDYES);
    EXPECT_EQ(editor.WaitForExit(), 0u);
    EXPECT_NE(test::ReadBytes(path), saved);
}

// Each start costs seconds, so CI kills only a few times; CORVEL_KILLS=100 gives the long run.
TEST_F(DiskTest, DyingDuringASaveLeavesTheOldProjectOrTheNew) {
    const char* const wanted = getenv("CORVEL_KILLS");
    const std::string path = Scratch("film.vxx");
    StartWithClip();
    SaveAs(path);
    ASSERT_EQ(editor.Exit(), 0u);
    editor.WriteSetting("COMPOSITION", "LoadLastProject", "1");
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");

    const auto startAndFindClip = [&] {
        editor.Start();
        editor.Find("MediaWnd");
    };
    std::mt19937 random;
    int midway = 0;
    for (int kills = wanted ? atoi(wanted) : 3; kills > 0; --kills) {
        startAndFindClip();
        editor.Command(IDM_ADD_MARKER);
        const HWND main = editor.Main();
        // Posted commands queue up without holding up this thread, so the kill, 0 to 39 ms later,
        // can fall inside a save.
        for (int save = 0; save < 500; ++save) win::PostCommand(main, IDM_SAVE_PROJECT);
        Sleep(random() % 40);
        editor.Kill();
        // The pattern matches the project too, so a second match is a leftover. It is reported and
        // fails nothing.
        midway += win::ListFiles(path + "*").size() > 1;
    }
    // The start at the top of the loop checks the kill before it; the last kill needs this one.
    startAndFindClip();
    std::printf("%d kills left a half-made file beside the project\n", midway);
}

}  // namespace
