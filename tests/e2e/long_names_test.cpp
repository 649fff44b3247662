// Names and paths longer than the system takes, typed into the editor's dialogs with real keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "libs/media/path.h"
#include "libs/win/file.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using namespace test;

constexpr int kSaveVersionEntry = 4, kImportEdlEntry = 8;
// The system creates folders of at most MAX_PATH - 12 - 1 characters.
constexpr size_t kLongestFolder = MAX_PATH - 13;

class LongNames : public testing::Test, protected EditorSteps {
protected:
    LongNames() : EditorSteps(editor) {}

    // The name field of the system's Open or Save dialog.
    static HWND NameField(HWND dialog) {
        const HWND combo = GetDlgItem(dialog, cmb13);
        return IsWindowVisible(combo) ? combo : GetDlgItem(dialog, edt1);
    }

    // A box whose text is a long path wraps it: the whole box, its buttons too, lies on the screen.
    static void ExpectOnScreen(HWND box) {
        RECT frame{};
        GetWindowRect(box, &frame);
        const int screen = GetSystemMetrics(SM_CXSCREEN);
        EXPECT_GE(frame.left, 0) << Editor::MessageText(box);
        EXPECT_LE(frame.right, screen)
            << frame.right - frame.left << " pixels wide: " << Editor::MessageText(box);
    }

    Editor editor;
};

struct FileDialogCase {
    const char* name;
    int fileEntry;
    int addEntry;  // in the Add submenu, or -1
    size_t letters;
    int browse = 0;  // the button of the entry's dialog that opens the plug-in host's file dialog, or 0
};

class FileDialogName : public LongNames, public testing::WithParamInterface<FileDialogCase> {
protected:
    HWND OpenDialog() {
        const FileDialogCase& dialog = GetParam();
        if (dialog.browse) {
            FileMenu(dialog.fileEntry);
            editor.Click(editor.Control(editor.WaitForDialog("Export"), dialog.browse));
            return editor.WaitForDialog("Save");
        }
        if (dialog.addEntry < 0) {
            FileMenu(dialog.fileEntry);
        } else {
            FileMenu(dialog.fileEntry, VK_RIGHT);
            ChooseEntry(dialog.addEntry);
        }
        return editor.WaitForDialog();
    }
};

// The dialog keeps the name within the path that it can hold: the editor lives on, and the name is cut
// where the dialog's path would end.
TEST_P(FileDialogName, ATypedNameLongerThanThePathEndsNowhereButInTheDialog) {
    editor.Start();
    const HWND dialog = OpenDialog();
    editor.Click(NameField(dialog));
    editor.Key(VK_END);
    editor.Key(VK_HOME, {VK_SHIFT});
    editor.Type(std::string(GetParam().letters, 'n'));
    editor.SaveScreenshot(std::string("long_name_") + GetParam().name, dialog);
    const size_t typed = Editor::Text(NameField(dialog)).size();
    EXPECT_LT(typed, size_t{MAX_PATH}) << "typed letters kept";
    editor.Key(VK_RETURN);

    // The dialog says that there is no such file, or the editor that the path is too long; either way
    // the dialog or the box is up, with the editor behind it.
    editor.WaitUntil("an answer to the name", [&] { return editor.FrontDialog() != nullptr; });
    while (const HWND front = editor.FrontDialog()) {
        editor.SaveScreenshot(std::string("long_name_answer_") + GetParam().name, front);
        if (Editor::IsMessageBox(front)) ExpectOnScreen(front);
        editor.Close(front, Editor::IsMessageBox(front) ? IDOK : IDCANCEL);
    }
    EXPECT_EQ(editor.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileDialogName,
    testing::Values(FileDialogCase{"AddMedia", kAddEntry, kMedia, 270},
                    FileDialogCase{"AddEffects", kAddEntry, kEffects, 400},
                    FileDialogCase{"SaveVersion", kSaveVersionEntry, -1, 300},
                    FileDialogCase{"ImportEdl", kImportEdlEntry, -1, 280},
                    FileDialogCase{"ExportBrowse", kExportEntry, -1, 300, IDC_EXPORT_VIDEO_BROWSE}),
    [](const testing::TestParamInfo<FileDialogCase>& info) { return std::string(info.param.name); });

struct ExportPathCase {
    const char* name;
    size_t length;     // of the path, or of the name alone when 0
    size_t nameOnly;   // letters of a name in the export's folder
    const char* told;  // part of the refusal
    bool missingFolder = false;
};

class ExportPath : public LongNames, public testing::WithParamInterface<ExportPathCase> {};

// A path that no writer could create is refused where it is typed, in a box that fits on the screen, and the
// dialog stays open with the name for the user to shorten.
TEST_P(ExportPath, TooLongToWriteIsRefusedInTheDialog) {
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.Start();
    Ffmpeg("-f lavfi -i testsrc=s=64x48:r=30 -t 1 -c:v rawvideo -pix_fmt bgr24 clip.avi");
    Add(kMedia, Scratch("clip.avi"));
    Drop("clip", editor.Find("MediaMain"), 0, 0);

    FileMenu(kExportEntry);
    const HWND dialog = editor.WaitForDialog("Export");
    if (SendMessageA(editor.Control(dialog, IDC_EXPORT_AUDIO), BM_GETCHECK, 0, 0) == BST_CHECKED)
        editor.Click(editor.Control(dialog, IDC_EXPORT_AUDIO));
    const ExportPathCase& path = GetParam();
    // A folder of its own, missing or the scratch folder, and a name that fills the path.
    const std::string folder = Scratch(path.missingFolder ? std::string(200, 'W') : std::string());
    const std::string typed =
        path.length ? media::WithBackslash(folder) +
                          std::string(path.length - media::WithBackslash(folder).size() - 4, 'x') + ".avi"
                    : std::string(path.nameOnly, 'x');
    ASSERT_TRUE(!path.length || typed.size() == path.length) << typed.size();
    Fill(dialog, IDC_EXPORT_VIDEO_NAME, typed);
    editor.Key(VK_RETURN);
    editor.WaitUntil("the refusal", [&] { return Editor::IsMessageBox(editor.FrontDialog()); });
    const HWND box = editor.FrontDialog();
    editor.SaveScreenshot(std::string("export_path_") + GetParam().name);
    ExpectOnScreen(box);
    editor.AnswerMessage(path.told);
    ASSERT_TRUE(IsWindowVisible(dialog)) << "the export dialog closed";
    EXPECT_EQ(Editor::Text(dialog, IDC_EXPORT_VIDEO_NAME), typed);
    editor.Close(dialog);
    EXPECT_TRUE(win::ListFiles(Scratch("x*")).empty());
    EXPECT_EQ(editor.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExportPath,
                         testing::Values(ExportPathCase{"Path514", 514, 0, "too long together"},
                                         ExportPathCase{"Name250", 0, 250, "too long together"},
                                         ExportPathCase{"MissingFolder", 250, 0, "does not exist", true}),
                         [](const testing::TestParamInfo<ExportPathCase>& info) {
                             return std::string(info.param.name);
                         });

// A project saved under a name that its folders held, opened after a video folder has moved deeper: its name
// is too long for that folder. The editor says so, naming the folder and how long a name may be there, and
// opens the project without a Directories dialog; that dialog, opened later, can always be left.
TEST_F(LongNames, AProjectNameTooLongForItsFoldersIsToldAndTrapsNoOne) {
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    editor.Start();
    editor.Click(editor.Find("MediaMain"), At(20, 0));
    editor.Key(VK_F2);
    const std::string name(100, 'p');
    Enter("New project", name);
    editor.Key('S', {VK_CONTROL});
    Accept(editor.WaitForDialog("Save project"));
    const std::string project = editor.Folder() + "PROJECTS\\" + name + "\\" + name + "_v000.vxx";
    ASSERT_TRUE(win::FileExists(project)) << project;
    ASSERT_EQ(editor.Exit(), 0u);

    const std::string deep = Scratch(std::string(170, 'W')) + "\\";
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    editor.WriteSetting("FINAL_VIDEO_DIRECTORIES", "VName0", deep + name + "\\");
    editor.WriteSetting("COMPOSITION", "ProjectList0", project);
    editor.WriteSetting("COMPOSITION", "LoadLastProject", "1");
    editor.Launch();
    // The message comes at the first idle moment, which may be before the windows are shown, with the
    // splash still up.
    editor.WaitUntil("the message", [&] { return Editor::IsMessageBox(editor.FrontDialog()); });
    const HWND told = editor.FrontDialog();
    editor.SaveScreenshot("project_name_too_long_for_folder", told);
    ExpectOnScreen(told);
    const std::string shown = editor.AnswerMessage("too long for the folder");
    EXPECT_NE(shown.find(std::to_string(kLongestFolder - deep.size())), std::string::npos) << shown;
    editor.Sync();
    EXPECT_EQ(editor.FrontDialog(), nullptr) << "a dialog came after the message";
    EXPECT_TRUE(Editor::Text(editor.Main()).find(name) != std::string::npos) << "the project did not open";

    // Close and Escape tell the same and leave the dialog, the folders as they were.
    for (const bool escape : {false, true}) {
        editor.Command(IDM_DIRECTORIES);
        const HWND dialog = editor.WaitForDialog("Directories");
        if (escape)
            editor.Key(VK_ESCAPE);
        else
            editor.Click(editor.Control(dialog, IDOK));
        editor.AnswerMessage("too long for the folder");
        editor.WaitUntil(escape ? "Escape to close the dialog" : "Close to close the dialog",
                         [&] { return !IsWindow(dialog); });
    }
    EXPECT_EQ(editor.Exit(), 0u);
    const std::string kept = editor.ReadSetting("FINAL_VIDEO_DIRECTORIES", "VName0");
    EXPECT_TRUE(kept.starts_with(deep)) << kept;
}

}  // namespace
