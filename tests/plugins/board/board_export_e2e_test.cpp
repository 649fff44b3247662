// Exporting a clip through the board's writer in the real editor, with real mouse and keys.
#include <gtest/gtest.h>

#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/win/file.h"
#include "plugins/board/dialog_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using namespace test;

class BoardExport : public testing::Test, protected EditorSteps {
protected:
    BoardExport() : EditorSteps(editor) {
        Ffmpeg(
            "-f lavfi -i testsrc=s=320x240:r=30000/1001 -frames:v 6 -c:v rawvideo -pix_fmt bgr24 clip.avi");
    }

    // Opens a drop-down list with the mouse and takes the entry that the key reaches.
    void Pick(HWND dialog, int id, int key) {
        const HWND box = editor.Control(dialog, id);
        editor.Click(box);
        editor.Key(key);
        if (SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0)) editor.Key(VK_RETURN);
    }

    // Has the board's writer chosen in the Export dialog, and its Card Settings set to 720p and the colour
    // mode that the key reaches.
    HWND ChooseBoardWriter(int colorKey) {
        FileMenu(kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        Pick(dialog, IDC_EXPORT_VIDEO_WRITER, 'Z');
        editor.WaitUntil("the board's writer", [&] {
            return Editor::Text(editor.Control(dialog, IDC_EXPORT_VIDEO_WRITER)) == "ZARN File Output";
        });
        if (SendMessageA(editor.Control(dialog, IDC_EXPORT_AUDIO), BM_GETCHECK, 0, 0) == BST_CHECKED)
            editor.Click(editor.Control(dialog, IDC_EXPORT_AUDIO));
        editor.Click(editor.Control(dialog, IDC_EXPORT_VIDEO_SETUP));
        const HWND sheet = editor.WaitForDialog("Card Settings");
        // Standard definition is 10-bit Y'CbCr only.
        Pick(sheet, IDC_BOARD_FORMAT, '7');  // 720p
        Pick(sheet, IDC_BOARD_COLOR, colorKey);
        editor.SaveScreenshot("board_card_settings", sheet);
        editor.Click(editor.Control(sheet, IDOK));
        editor.WaitUntil("the sheet to close", [&] { return !IsWindow(sheet); });
        return dialog;
    }

    Editor editor;
};

// The name that the writer hands back is the clip's first frame, which the bin then holds.
TEST_F(BoardExport, AClipNamedWithoutANumberComesIntoTheBin) {
    editor.Start();
    Add(kMedia, Scratch("clip.avi"));
    const HWND video = editor.Find("MediaMain");
    Drop("clip", video, 0, 0);

    const HWND dialog = ChooseBoardWriter(VK_END);  // 8-bit BGR
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch("plain.tga"));
    editor.SaveScreenshot("board_export", dialog);
    editor.Key(VK_RETURN);
    editor.AnswerMessage("Rendering completed");
    BinItem("plain");
    editor.SaveScreenshot("board_exported");

    EXPECT_TRUE(win::FileExists("plain1.tga"));
    EXPECT_FALSE(win::FileExists("plain0.tga"));
    EXPECT_EQ(Shell("identify -format '%w %h' plain.tga"), "1280 720");
}

struct ColorRefusal {
    const char* name;
    int colorKey;
    const char* told;  // the beginning of the refusal, and the mode that it names
    const char* mode;
};

class BoardColorRefusal : public BoardExport, public testing::WithParamInterface<ColorRefusal> {};

// TGA takes 8-bit BGR alone, and YUV takes YUV 4:2:2 alone: in another colour mode the export says so, and
// writes nothing.
TEST_P(BoardColorRefusal, SaysWhyTheFileIsNotWritten) {
    const ColorRefusal& refusal = GetParam();
    editor.Start();
    Add(kMedia, Scratch("clip.avi"));
    Drop("clip", editor.Find("MediaMain"), 0, 0);

    const HWND dialog = ChooseBoardWriter(refusal.colorKey);
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch(refusal.name));
    editor.Key(VK_RETURN);
    editor.WaitUntil("the message", [&] { return editor.FrontDialog() != nullptr; });
    editor.SaveScreenshot(std::string("board_color_message_") + refusal.name, editor.FrontDialog());
    const std::string shown = editor.AnswerMessage(refusal.told);
    EXPECT_NE(shown.find(refusal.mode), std::string::npos) << shown;
    editor.AnswerMessage("Did NOT complete");
    EXPECT_TRUE(win::ListFiles(Scratch("deep*")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BoardColorRefusal,
    testing::Values(ColorRefusal{"deep.tga", '1', "TGA files are written only in 8-bit color",
                                 "8-bit BGR"},  // 10-bit YUV422
                    ColorRefusal{"deep.yuv", VK_END, "YUV files are written only", "YUV422"}),
    [](const testing::TestParamInfo<ColorRefusal>& info) { return std::string(info.param.name).substr(5); });

}  // namespace
