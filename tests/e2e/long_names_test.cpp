// Names and paths longer than the system takes, typed into the editor's dialogs with real keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using namespace test;

constexpr int kSaveVersionEntry = 4, kImportEdlEntry = 8;

class LongNames : public testing::Test, protected EditorSteps {
protected:
    LongNames() : EditorSteps(editor) {}

    // The name field of the system's Open or Save dialog.
    static HWND NameField(HWND dialog) {
        const HWND combo = GetDlgItem(dialog, cmb13);
        return IsWindowVisible(combo) ? combo : GetDlgItem(dialog, edt1);
    }

    Editor editor;
};

struct FileDialogCase {
    const char* name;
    int fileEntry;
    int addEntry;  // in the Add submenu, or -1
    size_t letters;
};

class FileDialogName : public LongNames, public testing::WithParamInterface<FileDialogCase> {
protected:
    void OpenDialog() {
        const FileDialogCase& dialog = GetParam();
        if (dialog.addEntry < 0) return FileMenu(dialog.fileEntry);
        FileMenu(dialog.fileEntry, VK_RIGHT);
        ChooseEntry(dialog.addEntry);
    }
};

// The dialog keeps the name within the path that it can hold: the editor lives on, and the name is cut
// where the dialog's path would end.
TEST_P(FileDialogName, ATypedNameLongerThanThePathEndsNowhereButInTheDialog) {
    editor.Start();
    OpenDialog();
    const HWND dialog = editor.WaitForDialog();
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
        editor.Close(front, Editor::IsMessageBox(front) ? IDOK : IDCANCEL);
    }
    EXPECT_EQ(editor.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogName,
                         testing::Values(FileDialogCase{"AddMedia", kAddEntry, kMedia, 270},
                                         FileDialogCase{"AddEffects", kAddEntry, kEffects, 400},
                                         FileDialogCase{"SaveVersion", kSaveVersionEntry, -1, 300},
                                         FileDialogCase{"ImportEdl", kImportEdlEntry, -1, 280}),
                         [](const testing::TestParamInfo<FileDialogCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
