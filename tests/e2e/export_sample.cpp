// Starts the editor that scripts/sample has installed, which opens the sample project by itself, and leaves
// a screenshot, the exported picture and sound and the project saved anew as C:\Sample\Result.*.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/win/module.h"
#include "tests/support/editor/editor_driver.h"

namespace {

constexpr DWORD kPatienceMs = 900'000;  // enough for an emulated machine
const std::string kFolder = "C:\\Sample\\";

// In the middle of the wipe it is night on the left and still sunset on the right.
void ShowTheWipe(test::Editor& editor) {
    editor.Command(IDM_GOTO);
    const HWND dialog = editor.WaitForDialog("Goto");
    editor.SetText(dialog, IDC_GOTO_POSITION, "0:00:03:26");
    editor.Close(dialog, IDOK);
    editor.WaitUntil("the wipe in the monitor", [&] {
        const test::Picture shown = editor.Capture(FindWindowA("Preview", "Playback"));
        const auto red = [&](int tenths) {
            return shown.At(shown.width * tenths / 10, shown.height * 6 / 10)[2];
        };
        return red(1) < 60 && red(9) > 200;
    });
}

void ExportSample() {
    SetCurrentDirectoryA(kFolder.c_str());
    test::Editor editor(win::ModuleFolder(), kPatienceMs);
    editor.Start();
    editor.Find("MediaWnd");
    ShowTheWipe(editor);
    test::Shell("import -silent -window root Result.png");

    editor.Command(IDM_SAVE_VERSION);
    editor.ChooseFile(kFolder + "Result.vxx");

    editor.Command(IDM_EXPORT_ALL);
    const HWND dialog = editor.WaitForDialog("Export");
    editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, kFolder + "Result.avi");
    editor.SetText(dialog, IDC_EXPORT_AUDIO_NAME, kFolder + "Result.wav");
    editor.Press(dialog, IDOK);
    editor.AnswerMessage("Rendering completed");
    if (editor.Exit() != 0) throw std::runtime_error("the editor did not end well");
}

}  // namespace

int main() {
    try {
        ExportSample();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return testing::Test::HasFailure();
}
