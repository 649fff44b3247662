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

TEST_F(DiskTest, AFullDiskFailsTheExport) {
    StartWithClip();
    LimitFileSize("200000");
    Export("cut");
    editor.AnswerMessage("Did NOT complete");

    LimitFileSize("unlimited");
    Export("whole");
    editor.AnswerMessage("Rendering completed");
}

}  // namespace
