// Naming a new project, with real keys: a name whose project file could not be saved is refused where it is
// typed, and the longest name that fits is saved.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "editor/dialogs/project_dialogs_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/editor/editor_driver.h"

namespace {

class ProjectName : public testing::Test, protected test::EditorSteps {
protected:
    ProjectName() : EditorSteps(editor) {}

    test::Editor editor;
};

TEST_F(ProjectName, ANameTooLongForItsProjectFileIsRefusedWhereItIsTyped) {
    editor.Start();
    editor.Click(editor.Find("MediaMain"), test::At(20, 0));
    editor.Key(VK_F2);
    const HWND dialog = editor.WaitForDialog("New project");
    editor.Type(std::string(150, 'a'));
    editor.Key(VK_RETURN);
    editor.WaitUntil("the refusal", [&] { return test::Editor::IsMessageBox(editor.FrontDialog()); });
    editor.SaveScreenshot("long_project_name_refused");
    const std::string refusal = editor.AnswerMessage("The project name is too long");
    ASSERT_TRUE(IsWindowVisible(dialog)) << "the name was not refused where it was typed";

    // The project file lies in the project's folder in the version directory, <name>\<name>_v000.vxx, and
    // is written beside itself first, with ".~new" added: that path too must stay within 259 characters.
    constexpr size_t kLongestPath = MAX_PATH - 1 - 5;
    const std::string versions = editor.Folder() + "PROJECTS\\";
    const std::string name((kLongestPath - versions.size() - 1 - std::string("_v000.vxx").size()) / 2, 'b');
    EXPECT_TRUE(refusal.ends_with(": " + std::to_string(name.size())))
        << "not how long a name may be: " << refusal;
    const std::string project = versions + name + "\\" + name + "_v000.vxx";
    ASSERT_LE(project.size(), kLongestPath);
    ASSERT_GT(project.size() + 2, kLongestPath) << "not the longest name that fits";
    Fill(dialog, IDC_NEW_PROJECT_NAME, name);
    Accept(dialog);
    Enter("Editing devices");

    // Each step through the save dialog, its Cancel too, leaves the editor running.
    editor.Key('S', {VK_CONTROL});
    editor.Close(editor.WaitForDialog("Save project"));
    editor.Sync();
    editor.Key('S', {VK_CONTROL});
    const HWND save = editor.WaitForDialog("Save project");
    editor.SaveScreenshot("longest_project_name_saving");
    Accept(save);
    editor.WaitUntil("the project file",
                     [&] { return GetFileAttributesA(project.c_str()) != INVALID_FILE_ATTRIBUTES; });
    const std::string title = test::Editor::Text(editor.Main());
    EXPECT_TRUE(title.ends_with("\\" + name + "_v000.vxx")) << title;
}

}  // namespace
