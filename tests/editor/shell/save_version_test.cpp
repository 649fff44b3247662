// Save Version with a project name too long for its folder, as a project file from elsewhere may bring.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include "callback/texts/settings.h"
#include "editor/model/project.h"
#include "editor/resources/commands.h"
#include "editor/settings/directories.h"
#include "editor/shell/command_dispatch.h"
#include "libs/win/file.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

// A project file is written beside itself first, with ".~new" added: its own path may take 259 - 5.
constexpr size_t kLongestProjectPath = 254;

int NameField(const win::Controls& dialog) {
    return IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1;
}

TEST(SaveVersion, ProposesANameCutToFitAndRefusesAPathTooLongToSave) {
    const std::string folder = test::Scratch("versions\\");
    CreateDirectoryA(folder.c_str(), nullptr);
    VersionDirectories = {folder};
    ProjectName = std::string(280, 'p');
    const std::string tooLong =
        folder + std::string(kLongestProjectPath + 1 - folder.size() - 4, 'x') + ".vxx";
    std::string proposed;
    test::WhenDialogOpens([&](const win::Controls& dialog) {
        proposed = dialog.GetText(NameField(dialog));
        dialog.SetText(NameField(dialog), tooLong);
        test::Press(dialog, IDOK);
    });
    const test::Messages messages;
    RunCommand(IDM_SAVE_VERSION, 0);
    EXPECT_EQ(folder.size() + proposed.size(), kLongestProjectPath) << proposed;
    EXPECT_TRUE(proposed.starts_with("ppp") && proposed.ends_with(".vxx")) << proposed;
    EXPECT_EQ(messages.Count(Text::PathTooLong), 1) << testing::PrintToString(messages.Texts());
    EXPECT_FALSE(win::FileExists(tooLong));
    ProjectName = "DEFAULT";
}

}  // namespace
}  // namespace corvel
