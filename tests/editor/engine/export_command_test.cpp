// The Export command of the real program, with a writer that breaks down.
#include <gtest/gtest.h>

#include "editor/dialogs/device_dialogs_ids.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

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
}

}  // namespace
