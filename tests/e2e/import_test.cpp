// Importing media through the editor's menus and dialogs, with real input.
#include <gtest/gtest.h>

#include "editor/dialogs/project_dialogs_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace {

using namespace test;

class Import : public testing::Test, protected EditorSteps {
protected:
    Import() : EditorSteps(editor) {}

    void NewProject() {
        editor.Start();
        FileMenu(kNewEntry);
        Fill(editor.WaitForDialog(), IDC_NEW_PROJECT_NAME, "Imports");
        Enter("");
        Enter("Editing devices");
    }

    int BinItemsTitled(const std::string& title) {
        int count = 0;
        for (const HWND item : editor.FindAll("ItemTitle"))
            count += media::StartsWithNoCase(Editor::Text(item), title);
        return count;
    }

    Editor editor;
};

// ffmpeg's usual AVI: Motion-JPEG pictures and PCM sound. Windows has no codec of its own for it.
TEST_F(Import, AMotionJpegMovieWithSoundBringsItsPictureAndItsSound) {
    Ffmpeg("-f lavfi -i testsrc=s=160x120:r=25 -f lavfi -i sine -t 2 -c:v mjpeg -c:a pcm_s16le clip.avi");
    NewProject();
    Add(kMedia, Scratch("clip.avi"));
    BinItem("clip");
    editor.WaitUntil("the movie's picture and sound in the bin", [&] { return BinItemsTitled("clip") == 2; });
}

}  // namespace
