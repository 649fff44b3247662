// The title editor's own template dialogs, given a name longer than a path, with real keys.
#include <windows.h>
#include <dlgs.h>

#include "libs/win/file.h"
#include "tests/plugins/effects/glyphfx/editor/e2e/title_editor_fixture.h"

namespace {

using test::Editor;

struct TemplateDialogCase {
    const char* name;
    char key;  // with Alt, in the monitor that the title editor has taken over
    size_t letters;
    bool saves = false;  // the dialog saves a template under the name that it kept
};

class TemplateName : public TitleEditorDefaultLayout, public testing::WithParamInterface<TemplateDialogCase> {
protected:
    static HWND NameField(HWND dialog) {
        const HWND combo = GetDlgItem(dialog, cmb13);
        return IsWindowVisible(combo) ? combo : GetDlgItem(dialog, edt1);
    }
};

// The dialog keeps the typed name within the path that it can hold, and the editor lives on whatever the
// dialog then answers.
TEST_P(TemplateName, ATypedNameLongerThanThePathEndsNowhereButInTheDialog) {
    Place();
    const HWND monitor = PlaybackMonitor();
    const RECT client = win::ClientRect(monitor);
    // Nothing there: the monitor takes the keys.
    editor.Click(monitor, {client.right - 4, client.bottom - 4});
    editor.Key(GetParam().key, {VK_MENU});
    const HWND dialog = editor.WaitForDialog();
    editor.Click(NameField(dialog));
    editor.Key(VK_END);
    editor.Key(VK_HOME, {VK_SHIFT});
    editor.Type(std::string(GetParam().letters, 'n'));
    editor.SaveScreenshot(std::string("template_long_name_") + GetParam().name, dialog);
    EXPECT_LT(Editor::Text(NameField(dialog)).size(), size_t{MAX_PATH}) << "typed letters kept";
    editor.Key(VK_RETURN);

    editor.Sync();
    while (const HWND front = editor.FrontDialog()) {
        editor.SaveScreenshot(std::string("template_long_name_answer_") + GetParam().name, front);
        // A name that the dialog took is one that can be saved.
        if (GetParam().saves) {
            ADD_FAILURE() << Editor::MessageText(front);
        }
        editor.Close(front, Editor::IsMessageBox(front) ? IDOK : IDCANCEL);
        editor.Sync();
    }
    if (GetParam().saves) {
        EXPECT_EQ(win::ListFiles(editor.Folder() + "vlcg\\nnn*.ist").size(), 1u) << "no template saved";
    }
    EXPECT_EQ(editor.Exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TemplateName,
                         testing::Values(TemplateDialogCase{"Save", 'S', 300, true},
                                         TemplateDialogCase{"Open", 'O', 280}),
                         [](const testing::TestParamInfo<TemplateDialogCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
