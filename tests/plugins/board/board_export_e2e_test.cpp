// Exporting a clip through the board's writer in the real editor, with real mouse and keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/win/file.h"
#include "plugins/board/dialog_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/plugins/board/card_mode.h"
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

    // The Export dialog with the board's writer chosen and no sound.
    HWND ExportThroughBoard() {
        FileMenu(kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        Pick(dialog, IDC_EXPORT_VIDEO_WRITER, 'Z');
        editor.WaitUntil("the board's writer", [&] {
            return Editor::Text(editor.Control(dialog, IDC_EXPORT_VIDEO_WRITER)) == "ZARN File Output";
        });
        if (SendMessageA(editor.Control(dialog, IDC_EXPORT_AUDIO), BM_GETCHECK, 0, 0) == BST_CHECKED)
            editor.Click(editor.Control(dialog, IDC_EXPORT_AUDIO));
        return dialog;
    }

    // Has the board's writer chosen in the Export dialog, and its Card Settings set to the format, the colour
    // mode and the rate that the keys reach (720p at its first rate unless told).
    HWND ChooseBoardWriter(int colorKey, int formatKey = '7', int rateKey = VK_HOME) {
        const HWND dialog = ExportThroughBoard();
        editor.Click(editor.Control(dialog, IDC_EXPORT_VIDEO_SETUP));
        const HWND sheet = editor.WaitForDialog("Card Settings");
        // Standard definition is 10-bit Y'CbCr only.
        Pick(sheet, IDC_BOARD_FORMAT, formatKey);
        Pick(sheet, IDC_BOARD_COLOR, colorKey);
        Pick(sheet, IDC_BOARD_RATE, rateKey);
        editor.SaveScreenshot("board_card_settings", sheet);
        editor.Click(editor.Control(sheet, IDOK));
        editor.WaitUntil("the sheet to close", [&] { return !IsWindow(sheet); });
        return dialog;
    }

    // The bin items whose title begins so, once the editor has served everything.
    size_t BinItems(const std::string& title) {
        editor.Sync();
        const auto titles = editor.FindAll("ItemTitle");
        return std::ranges::count_if(
            titles, [&](HWND item) { return media::StartsWithNoCase(Editor::Text(item), title); });
    }

    const FreshCardSettings cardSettings;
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

// The board's OpenDML file reads back: the export's clip opens as one picture item, without sound, and
// Add Media of the file opens it again.
TEST_F(BoardExport, AnAviExportOpensInTheBinAsItsPictureAlone) {
    editor.Start();
    Add(kMedia, Scratch("clip.avi"));
    Drop("clip", editor.Find("MediaMain"), 0, 0);

    const HWND dialog = ChooseBoardWriter('1', '4');  // 486i, 10-bit YUV422 alone
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch("board4.mov.avi"));
    editor.Key(VK_RETURN);
    editor.AnswerMessage("Rendering completed");
    BinItem("board4");
    editor.SaveScreenshot("board_avi_exported");
    EXPECT_EQ(BinItems("board4"), 1u);
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -count_packets -show_entries "
                                "stream=width,height,nb_read_packets -of csv=p=0 board4.mov.avi")),
              "720,486,6");

    Add(kMedia, Scratch("board4.mov.avi"));
    editor.WaitUntil("the added clip", [&] { return BinItems("board4") == 2; });
    EXPECT_EQ(BinItems("board4"), 2u);
}

// The card's stored settings are what the writer writes after a restart too, though its Setup stays shut.
TEST_F(BoardExport, AfterARestartTheExportIsInTheStoredSettings) {
    // The exported file's size, and its frames a second as ffprobe counts them.
    const auto exportClip = [&](const std::string& name, HWND dialog) {
        Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch(name));
        editor.Key(VK_RETURN);
        editor.AnswerMessage("Rendering completed");
        const std::string size(
            media::Trim(Shell("ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + name)));
        const std::string frames(media::Trim(Shell(
            "ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 " + name)));
        const double seconds =
            std::stod(Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + name));
        return std::pair{size, std::stoi(frames) / seconds};
    };
    const auto start = [&] {
        editor.Start();
        Add(kMedia, Scratch("clip.avi"));
        Drop("clip", editor.Find("MediaMain"), 0, 0);
    };
    start();
    const auto [setSize, setRate] = exportClip("set.mov", ChooseBoardWriter(VK_END, '7', '5'));
    EXPECT_EQ(setSize, "1280,720");
    EXPECT_NEAR(setRate, 59.94, 0.01);
    ASSERT_EQ(editor.Exit(), 0u);

    start();
    const auto [keptSize, keptRate] = exportClip("kept.mov", ExportThroughBoard());
    EXPECT_EQ(keptSize, "1280,720");
    EXPECT_NEAR(keptRate, 59.94, 0.01);
}

}  // namespace
