// A writer picked in the editor's dialogs is set up for the project as it stands.
#include <gtest/gtest.h>

#include <windows.h>

#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/media/text.h"
#include "plugins/avi/motionjpeg/dialog_ids.h"
#include "plugins/avi/rawavi/dialog_ids.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using test::Editor;

static_assert(IDC_RAW_WIDTH == IDC_MJPEG_WIDTH && IDC_RAW_HEIGHT == IDC_MJPEG_HEIGHT);
constexpr char kUncompressed[] = "Uncompressed";
constexpr char kMotionJpeg[] = "Motion JPEG (MJPEG)";

class WriterChoice : public testing::Test {
protected:
    // Opens the setup of the row's writer, leaves it by `button`, and answers the size it showed.
    std::pair<std::string, std::string> OpenSetup(HWND dialog, int setup, int button = IDCANCEL,
                                                  const char* width = nullptr, const char* height = nullptr) {
        editor.Press(dialog, setup);
        HWND front = nullptr;
        editor.WaitUntil("the writer's setup",
                         [&] { return (front = editor.FrontDialog()) != dialog && front; });
        editor.Sync();
        std::pair shown{Editor::Text(front, IDC_RAW_WIDTH), Editor::Text(front, IDC_RAW_HEIGHT)};
        if (width) editor.SetText(front, IDC_RAW_WIDTH, width);
        if (height) editor.SetText(front, IDC_RAW_HEIGHT, height);
        editor.Close(front, button);
        editor.WaitUntil("the setup to close", [&] { return editor.FrontDialog() == dialog; });
        return shown;
    }

    void Choose(HWND dialog, int list, const char* writer) {
        SCOPED_TRACE(writer);
        editor.Choose(dialog, list, writer);
        editor.Sync();
    }

    Editor editor;
};

// The two writers keep defaults of their own (720 x 486 and 720 x 480) and remember what they were
// last given, so each project size below differs from what the other writer holds.
TEST_F(WriterChoice, APickedWriterProposesTheProjectsPictureSize) {
    using Size = std::pair<std::string, std::string>;
    editor.Start();
    editor.Command(IDM_EDITING_SETTINGS);
    const HWND devices = editor.WaitForDialog("ettings");
    for (const Size& project : {Size{"720", "480"}, Size{"352", "288"}, Size{"640", "360"}}) {
        SCOPED_TRACE(project.first + " x " + project.second);
        Choose(devices, IDC_DEVICES_VIDEO_WRITER, kMotionJpeg);
        OpenSetup(devices, IDC_DEVICES_VIDEO_WRITER_SETUP, IDOK, project.first.c_str(),
                  project.second.c_str());
        for (const char* writer : {kUncompressed, kMotionJpeg}) {
            Choose(devices, IDC_DEVICES_VIDEO_WRITER, writer);
            EXPECT_EQ(OpenSetup(devices, IDC_DEVICES_VIDEO_WRITER_SETUP), project) << writer;
        }
    }
    const Size project{"480", "360"};
    OpenSetup(devices, IDC_DEVICES_VIDEO_WRITER_SETUP, IDOK, project.first.c_str(), project.second.c_str());
    editor.Close(devices, IDOK);

    test::Ffmpeg("-f lavfi -i testsrc=s=160x120:r=30 -t 1 -c:v rawvideo -pix_fmt bgr24 clip.avi");
    editor.AddFile(test::Scratch("clip.avi"));
    const HWND picture = editor.FindAll("ItemPicture").at(0);
    editor.Drag(picture, Editor::Middle(picture), editor.Find("MediaMain"), {4, 10});
    editor.Find("MediaWnd");
    editor.Command(IDM_EXPORT_ALL);
    const HWND exporting = editor.WaitForDialog("Export");
    // The export writer is still the first start's Motion JPEG, so both choices are changes.
    for (const char* writer : {kUncompressed, kMotionJpeg}) {
        Choose(exporting, IDC_EXPORT_VIDEO_WRITER, writer);
        EXPECT_EQ(OpenSetup(exporting, IDC_EXPORT_VIDEO_SETUP), project) << "exported with " << writer;
    }
    editor.Close(exporting, IDCANCEL);
    EXPECT_EQ(editor.Exit(), 0u);
}

}  // namespace
